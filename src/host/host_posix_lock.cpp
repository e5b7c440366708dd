// The lock file on POSIX: flock on an open file, which the system lets go
// of when the last descriptor of that open closes, also at a crash.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/host.h"
#include "util/text.h"

namespace host {

LockHandle try_lock_file(const std::u16string& name, LockTry& tried) {
    tried = LockTry::refused;
    const std::string path = util::to_utf8(name);
    // Close-on-exec: pandoc and the browser inherit no share in the lock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A lock file another user made, in a folder all may write: flock
    // needs no write access.
    if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return no_lock;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR) tried = LockTry::busy;
        close(fd);
        return no_lock;
    }
    // The holder before removes the file as it lets go: opened just before
    // that, this lock is on a file that no longer bears the name, and a
    // third run could take a new one beside it.
    struct stat held, named;
    if (fstat(fd, &held) != 0 || stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
        tried = LockTry::busy;
        close(fd);
        return no_lock;
    }
    tried = LockTry::taken;
    return fd;
}

void unlock_file(LockHandle lock, const std::u16string& name) {
    if (lock == no_lock) return;
    // Removed while still held, so that nobody takes the old file after us.
    unlink(util::to_utf8(name).c_str());
    close(static_cast<int>(lock));
}

}  // namespace host
