// Starting programs on POSIX, with real child processes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/host.h"
#include "test_support.h"
#include "util/text.h"

namespace {

class RunProgram : public ::testing::Test {
protected:
    test_support::TempFolder temp_;
    std::string folder_ = util::to_utf8(temp_.folder());

    // Runs a shell command line through run_program.
    bool shell(const std::string& script, bool wait, const std::string& folder,
               std::vector<host::ProgramArgument> extra = {}) {
        std::vector<host::ProgramArgument> arguments = {{u"-c"}, {util::from_utf8(script)}};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return host::run_program(u"/bin/sh", arguments, util::from_utf8(folder), wait).started;
    }

    std::string read(const std::string& name) { return test_support::read_file(folder_ + name); }

    // True when the process is gone, or a zombie, within five seconds: a
    // killed process takes a moment to go.
    static bool ends(pid_t process) {
        for (int i = 0; i < 500; ++i) {
            std::ifstream state("/proc/" + std::to_string(process) + "/stat");
            std::string pid, name, status;
            state >> pid >> name >> status;
            if (!state || status == "Z") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits up to five seconds for a file that a detached child writes last.
    bool appears(const std::string& name) {
        for (int i = 0; i < 500; ++i) {
            if (access((folder_ + name).c_str(), F_OK) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(RunProgram, WaitsForTheChildInItsWorkingFolder) {
    ASSERT_TRUE(shell("sleep 0.2; pwd > out.txt", true, folder_));
    // Written before run_program returned, in the folder it was given.
    EXPECT_EQ(read("out.txt"), folder_.substr(0, folder_.size() - 1) + "\n");
}

TEST_F(RunProgram, ArgumentsArriveOneEachAsTheyAre) {
    ASSERT_TRUE(shell("printf '%s|' \"$@\" > out.txt", true, folder_,
                      {{u"sh"}, {u"a b", true}, {u"c\"d"}, {u"\u00E9t\u00E9"}}));
    EXPECT_EQ(read("out.txt"), "a b|c\"d|\xC3\xA9t\xC3\xA9|");
}

TEST_F(RunProgram, ADetachedChildOutlivesTheCallAndLeavesNoZombie) {
    ASSERT_TRUE(
        shell("sleep 0.3; output=$(readlink /proc/$$/fd/1); "
              "parent=$(ps -o ppid= -p $$); echo $output $parent > out.tmp; "
              "mv out.tmp out.txt",
              false, folder_));
    // Nothing of ours is left to reap: the middle process is gone already.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    ASSERT_TRUE(appears("out.txt"));
    std::istringstream lines(read("out.txt"));
    std::string output, parent;
    lines >> output >> parent;
    EXPECT_EQ(output, "/dev/null");
    EXPECT_NE(parent, std::to_string(getpid()));
}

TEST_F(RunProgram, ProgramsThatCannotStart) {
    const std::string text_file = folder_ + "not-a-program";
    std::ofstream(text_file) << "text\n";
    const std::string script = folder_ + "no-interpreter.sh";
    std::ofstream(script) << "just text\n";
    chmod(script.c_str(), 0755);
    const struct {
        std::u16string program;
        std::string folder;
        std::u16string reason;
    } cases[] = {
        {u"/no/such/program", "", u"No such file or directory"},
        {util::from_utf8(text_file), "", u"Permission denied"},
        {util::from_utf8(script), "", u"Exec format error"},
        {u"/bin/sh", folder_ + "missing/", u"No such file or directory"},
    };
    for (const auto& c : cases) {
        for (bool wait : {true, false}) {
            const host::ProgramRun run =
                host::run_program(c.program, {{u"-c"}, {u"true"}}, util::from_utf8(c.folder), wait);
            EXPECT_FALSE(run.started)
                << util::to_utf8(c.program) << " in '" << c.folder << "' wait " << wait;
            EXPECT_EQ(run.failure, c.reason) << util::to_utf8(c.program) << " wait " << wait;
        }
    }
    EXPECT_EQ(host::run_program(u"/bin/sh", {{u"-c"}, {u"true"}}, u"", false).failure, u"");
}

TEST_F(RunProgram, ARelativeProgramIsTakenFromOurFolderNotTheChilds) {
    mkdir((folder_ + "sub").c_str(), 0755);
    std::ofstream(folder_ + "tool.sh") << "#!/bin/sh\npwd > ran.txt\n";
    chmod((folder_ + "tool.sh").c_str(), 0755);
    char ours[4096];
    ASSERT_NE(getcwd(ours, sizeof ours), nullptr);
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    const bool started = host::run_program(u"tool.sh", {}, u"sub/", true).started;
    ASSERT_EQ(chdir(ours), 0);
    EXPECT_TRUE(started);
    EXPECT_EQ(read("sub/ran.txt"), folder_ + "sub\n");
}

// A browser is often started through a wrapper script that execs it: the
// hold on the started program follows it from the script's interpreter to
// the program it execs, and lets go of it once it has ended.
TEST_F(RunProgram, ADetachedProgramIsHeldThroughItsExecUntilItEnds) {
    std::ofstream(folder_ + "wrapper.sh")
        << "#!/bin/sh\necho $$ > pid.tmp; mv pid.tmp pid.txt\n"
           "while [ ! -e go ]; do sleep 0.01; done\nexec /bin/sleep 60\n";
    chmod((folder_ + "wrapper.sh").c_str(), 0755);
    const host::ProgramRun run =
        host::run_program(util::from_utf8(folder_ + "wrapper.sh"), {}, temp_.folder(), false);
    ASSERT_TRUE(run.started);
    ASSERT_NE(run.process, host::no_process);
    ASSERT_TRUE(appears("pid.txt"));
    const pid_t program = std::atoi(read("pid.txt").c_str());
    auto resolved = [](const char* path) {
        char buffer[4096] = {};
        return util::from_utf8(realpath(path, buffer) ? buffer : "");
    };
    EXPECT_EQ(host::running_program(run.process), resolved("/bin/sh"));
    EXPECT_EQ(host::process_program(static_cast<std::uint32_t>(program)), resolved("/bin/sh"));

    std::ofstream(folder_ + "go") << "";
    std::u16string seen;
    for (int i = 0; i < 500 && seen != resolved("/bin/sleep"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = host::running_program(run.process);
    }
    EXPECT_EQ(seen, resolved("/bin/sleep"));

    kill(program, SIGKILL);
    for (int i = 0; i < 500 && !seen.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = host::running_program(run.process);
    }
    EXPECT_EQ(seen, u"");
    host::let_go(run.process);
    // One waited for is not held: it has ended.
    EXPECT_EQ(host::run_program(u"/bin/sh", {{u"-c"}, {u"true"}}, u"", true).process,
              host::no_process);
}

// pandoc gets a time limit: a program that ends in time is simply waited
// for; one that does not is ended together with everything it started.
TEST_F(RunProgram, ATimeLimitEndsTheWholeProcessGroup) {
    host::TimeLimit in_time{5};
    ASSERT_TRUE(host::run_program(u"/bin/sh", {{u"-c"}, {u"sleep 0.2; echo done > out.txt"}},
                                  util::from_utf8(folder_), in_time)
                    .started);
    EXPECT_FALSE(in_time.expired);
    EXPECT_EQ(read("out.txt"), "done\n");

    host::TimeLimit limit{1};
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(host::run_program(u"/bin/sh",
                                  {{u"-c"}, {u"sleep 30 & echo $! > helper.txt; sleep 30"}},
                                  util::from_utf8(folder_), limit)
                    .started);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(limit.expired);
    EXPECT_LT(took, std::chrono::seconds(20));
    const pid_t helper = std::atoi(read("helper.txt").c_str());
    ASSERT_GT(helper, 0);
    // The helper was a grandchild, killed with the group.
    EXPECT_TRUE(ends(helper)) << "the helper still runs";
}

// A Ctrl+C while voxtrim waits for pandoc reaches only voxtrim's own
// process group: voxtrim ends the program's group before it goes itself.
TEST_F(RunProgram, AnInterruptWhileWaitingEndsTheProgramToo) {
    const pid_t us = fork();
    ASSERT_GE(us, 0);
    if (us == 0) {
        host::TimeLimit limit{60};
        host::run_program(u"/bin/sh", {{u"-c"}, {u"echo $$ > child.txt; sleep 30"}},
                          util::from_utf8(folder_), limit);
        _exit(0);
    }
    ASSERT_TRUE(appears("child.txt"));
    const pid_t child = std::atoi(read("child.txt").c_str());
    ASSERT_GT(child, 0);
    kill(us, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(us, &status, 0), us);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_TRUE(ends(child)) << "the program still runs";
}

}  // namespace
