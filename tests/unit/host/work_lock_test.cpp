#include "host/work_lock.h"

#include <gtest/gtest.h>

#include "test_support.h"

using host::LockStep;
using host::LockTry;
using test_support::TempFolder;

TEST(WorkLock, WhatATryMeans) {
    struct Row {
        std::uint32_t error;
        bool file_there;
        LockTry meant;
    };
    const Row windows[] = {
        {32, true, LockTry::busy},     // sharing violation: another run's hold
        {33, true, LockTry::busy},     // lock violation
        {5, true, LockTry::busy},      // access denied: the last holder's file, being deleted
        {5, false, LockTry::refused},  // access denied where nothing is: a folder we may not write
        {3, false, LockTry::refused},  // no such folder
        {19, true, LockTry::refused},  // write-protected medium
    };
    for (const Row& row : windows) {
        EXPECT_EQ(host::win32_lock_failure(row.error, row.file_there), row.meant)
            << row.error << (row.file_there ? " with" : " without") << " the file";
    }

    struct Step {
        LockTry tried;
        std::int64_t waited_ms, limit_ms;
        LockStep step;
    };
    const Step steps[] = {
        {LockTry::taken, 0, 60000, LockStep::go_on},
        {LockTry::taken, 70000, 60000, LockStep::go_on},  // taken at the last moment counts
        {LockTry::busy, 0, 60000, LockStep::wait},
        {LockTry::busy, 59999, 60000, LockStep::wait},
        {LockTry::busy, 60000, 60000, LockStep::give_up},
        {LockTry::busy, 0, 0, LockStep::give_up},
        {LockTry::refused, 0, 60000, LockStep::go_on_unlocked},
        {LockTry::refused, 70000, 60000, LockStep::go_on_unlocked},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(host::next_lock_step(s.tried, s.waited_ms, s.limit_ms), s.step)
            << static_cast<int>(s.tried) << " after " << s.waited_ms << " of " << s.limit_ms;
    }
}

// Through the platform's own lock: a second taker is kept out while the
// first holds it and gets it once the first has let go; what a dead run
// leaves behind holds nobody.
TEST(WorkLock, OneHolderAtATime) {
    TempFolder temp;
    const std::u16string name = temp / u"voxtrim.lock";
    {
        const host::WorkLock first(name);
        ASSERT_TRUE(first.held());
        const host::WorkLock second(name, 0);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.gave_up());
    }
    EXPECT_EQ(host::file_kind(name), host::FileKind::missing);
    {
        const host::WorkLock again(name, 0);
        EXPECT_TRUE(again.held());
        EXPECT_FALSE(again.gave_up());
    }

    // A crash on POSIX leaves the file with no lock on it; so does a power
    // cut on Windows, before the file could be deleted.
    test_support::write_file(temp / "voxtrim.lock", "");
    {
        const host::WorkLock after_a_crash(name, 0);
        EXPECT_TRUE(after_a_crash.held());
    }
    EXPECT_EQ(host::file_kind(name), host::FileKind::missing);

    // Where no file can be made, nothing of the run can be written either:
    // it goes on without a lock and fails where it writes.
    const host::WorkLock nowhere(temp / u"missing/voxtrim.lock", 0);
    EXPECT_FALSE(nowhere.held());
    EXPECT_FALSE(nowhere.gave_up());
}
