// One voxtrim run at a time on the working files of a folder: a second run
// (a double key press) waits for the first to end instead of writing the
// same voxtrim.html at the same moment. Built on try_lock_file (host.h);
// the decisions are plain functions, compiled and tested on every
// platform.
#pragma once

#include <cstdint>
#include <string>

#include "host/host.h"

namespace host {

// How long a second run waits for the first, and how often it looks again
// when nothing in the folder wakes it.
constexpr int work_lock_wait_ms = 60000;
constexpr int work_lock_poll_ms = 150;

// What a failed open of the lock file means on Windows, from its error
// code: a sharing violation is another run's hold; "access denied" on a
// file that is there is the last holder's file being deleted as it closes
// (for a moment no one may open it). Anything else is no lock to be had.
LockTry win32_lock_failure(std::uint32_t error, bool file_there);

// What a run does after a try, `waited_ms` after its first.
enum class LockStep {
    go_on,           // it holds the lock
    go_on_unlocked,  // no lock can be had there: nothing is written there either
    wait,            // another run holds it: try again
    give_up,         // another run held it for all of `limit_ms`
};
LockStep next_lock_step(LockTry tried, std::int64_t waited_ms, std::int64_t limit_ms);

// Takes the lock file `name`, waiting for up to `limit_ms` while another
// run holds it (looking again at each change in its folder, at least every
// work_lock_poll_ms); lets go of it when it goes, however the run ends.
class WorkLock {
public:
    explicit WorkLock(std::u16string name, int limit_ms = work_lock_wait_ms);
    ~WorkLock();
    WorkLock(const WorkLock&) = delete;
    WorkLock& operator=(const WorkLock&) = delete;

    bool held() const { return lock_ != no_lock; }
    // Another run held it all the time.
    bool gave_up() const { return gave_up_; }

private:
    std::u16string name_;
    LockHandle lock_ = no_lock;
    bool gave_up_ = false;
};

}  // namespace host
