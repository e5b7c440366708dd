/*
 * Tries for the lock file, turns the result and the time waited into a next step, and repeats
 * while that step is a wait. The constructor blocks until then; the destructor lets go.
 */
#include "host/work_lock.h"

#include <utility>

#include "util/text.h"

namespace host {

namespace {

constexpr std::uint32_t error_access_denied = 5;
constexpr std::uint32_t error_sharing_violation = 32;
constexpr std::uint32_t error_lock_violation = 33;

}  // namespace

LockTry win32_lock_failure(std::uint32_t error, bool file_there) {
    if (error == error_sharing_violation || error == error_lock_violation) return LockTry::busy;
    // Without the file, access denied is a refusal, which is not waited out.
    if (error == error_access_denied && file_there) return LockTry::busy;
    return LockTry::refused;
}

LockStep next_lock_step(LockTry tried, std::int64_t waited_ms, std::int64_t limit_ms) {
    switch (tried) {
    case LockTry::taken:
        return LockStep::go_on;
    case LockTry::refused:
        return LockStep::go_on_unlocked;
    case LockTry::busy:
        break;
    }
    // Decided after a try, so a limit of 0 still tries once; with 60000, busy at 59999 waits again
    // and at 60000 gives up.
    return waited_ms < limit_ms ? LockStep::wait : LockStep::give_up;
}

WorkLock::WorkLock(std::u16string name, int limit_ms) : name_(std::move(name)) {
    const std::int64_t start = monotonic_ms();
    FolderWatch watch = no_watch;
    bool watching = false;
    for (;;) {
        LockTry tried = LockTry::refused;
        lock_ = try_lock_file(name_, tried);
        const LockStep step = next_lock_step(tried, monotonic_ms() - start, limit_ms);
        if (step != LockStep::wait) {
            // A refusal leaves this false too, so held() and gave_up() both false mean an unlocked
            // run.
            gave_up_ = step == LockStep::give_up;
            break;
        }
        // The holder removes the file as it lets go: that change ends the
        // wait at once.
        if (!watching) {
            // Asked for once, after the first busy try; a release just before it is caught by the
            // poll time.
            watch = watch_folder(util::folder_part(name_));
            watching = true;
        }
        wait_for_folder_change(watch, work_lock_poll_ms);
    }
    if (watch != no_watch) stop_watching_folder(watch);
}

WorkLock::~WorkLock() { unlock_file(lock_, name_); }

}  // namespace host
