// Starting programs on POSIX: fork and exec with an argument vector.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "util/text.h"

namespace host {

namespace {

// Everything the child needs, made before the fork: between fork and exec
// only async-signal-safe calls are made.
struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    std::vector<char*> argv;
    std::string folder;
    bool detach = false;
    bool own_group = false;  // a process group of its own, to be ended whole
    sigset_t mask{};         // the signal mask the program starts with
    int report = -1;         // write end of the pipe that carries the notes below
    int output = -1;         // where its standard output goes; -1: ours
};

// What the children tell through the report pipe: the id of the program
// started without waiting (from the middle child), or the errno of a step
// that failed. Each note is one write, far below PIPE_BUF, so that two
// writers cannot mix their bytes.
struct Note {
    enum Kind : int { program, failure } kind;
    int value;
};

void send(int report, Note note) { (void)!write(report, &note, sizeof note); }

// The child changes its folder before exec, so a program named relative to
// ours must not be looked up relative to its new one.
std::string absolute_program(const std::u16string& program) {
    std::string path = util::to_utf8(program);
    if (path.empty() || path[0] == '/') return path;
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size())) return path;
    return std::string(cwd.data()) + "/" + path;
}

[[noreturn]] void exec_child(const Launch& launch) {
    if (launch.own_group) setpgid(0, 0);
    sigprocmask(SIG_SETMASK, &launch.mask, nullptr);
    if (launch.detach) {
        // Nothing of ours is left open to it: a caller reading our output
        // must not wait until the browser closes.
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2) close(null);
        }
    }
    if (launch.output >= 0) dup2(launch.output, 1);
    if (!launch.folder.empty() && chdir(launch.folder.c_str()) != 0) {
        send(launch.report, {Note::failure, errno});
        _exit(127);
    }
    execv(launch.program.c_str(), launch.argv.data());
    send(launch.report, {Note::failure, errno});
    _exit(127);
}

// Without waiting, the program runs as a grandchild in a session of its
// own: the middle child ends at once and is reaped here, so the program
// leaves no zombie and outlives us.
[[noreturn]] void middle_child(const Launch& launch) {
    setsid();
    pid_t pid = fork();
    if (pid == 0) exec_child(launch);
    send(launch.report, pid < 0 ? Note{Note::failure, errno} : Note{Note::program, pid});
    _exit(pid < 0 ? 127 : 0);
}

void reap(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// What the children told until the pipe closed, which it does once the
// program is running: it closes on exec. `error` 0: it reached exec.
struct Report {
    int error = 0;
    pid_t program = 0;
};
Report read_report(int read_end) {
    Report report;
    Note note{};
    for (;;) {
        const ssize_t got = read(read_end, &note, sizeof note);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof note)) break;
        if (note.kind == Note::failure) report.error = note.value;
        if (note.kind == Note::program) report.program = note.value;
    }
    close(read_end);
    return report;
}

// A hold on the started program that stays its own: a process id may be
// given to another process once the first has ended, a pidfd may not.
ProcessHandle hold(pid_t program) {
    const long fd = syscall(SYS_pidfd_open, program, 0);
    return fd < 0 ? no_process : fd;
}

// The process id that a pidfd holds, as the system shows it.
pid_t held_id(ProcessHandle process) {
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(process));
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind("Pid:", 0) == 0) return static_cast<pid_t>(std::atol(line.c_str() + 4));
    }
    return 0;
}

ProgramRun failed(int error) { return {false, util::from_utf8(std::strerror(error))}; }

// The signals that end us when the user gives up (Ctrl+C, a closed
// terminal, kill), and the one that tells of the child's end.
sigset_t watched_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    return set;
}

timespec now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

// Waits for the child, which leads a process group of its own, until the
// time limit. When time runs out, or when a signal would end us (a Ctrl+C
// reaches only our own group), the whole group is ended first: nothing it
// started is left running. The watched signals are blocked by the caller.
void wait_limited(pid_t pid, TimeLimit& limit) {
    const sigset_t set = watched_signals();
    timespec deadline = now();
    deadline.tv_sec += limit.seconds;
    for (;;) {
        pid_t done;
        do {
            done = waitpid(pid, nullptr, WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done != 0) return;  // ended (or not ours to wait for)
        const timespec t = now();
        timespec left{deadline.tv_sec - t.tv_sec, deadline.tv_nsec - t.tv_nsec};
        if (left.tv_nsec < 0) {
            left.tv_nsec += 1000000000L;
            --left.tv_sec;
        }
        if (left.tv_sec < 0) {
            kill(-pid, SIGKILL);
            reap(pid);
            limit.expired = true;
            return;
        }
        const int signal = sigtimedwait(&set, nullptr, &left);
        if (signal > 0 && signal != SIGCHLD) {
            kill(-pid, SIGKILL);
            reap(pid);
            // Delivered again once the caller restores the mask.
            raise(signal);
            return;
        }
    }
}

ProgramRun start(Launch& launch, bool wait, TimeLimit* limit) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return failed(errno);
    launch.report = report[1];
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        if (wait) exec_child(launch);
        middle_child(launch);
    }
    close(report[1]);
    if (pid < 0) {
        const int error = errno;
        close(report[0]);
        return failed(error);
    }
    // Set here too, so that the group exists before we might end it.
    if (launch.own_group) setpgid(pid, pid);
    if (!wait) reap(pid);
    const Report told = read_report(report[0]);
    if (wait && limit && !told.error) {
        wait_limited(pid, *limit);
    } else if (wait) {
        reap(pid);
    }
    if (told.error) return failed(told.error);
    return {true, {}, wait || told.program <= 0 ? no_process : hold(told.program)};
}

ProgramRun run(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
               const std::u16string& working_folder, bool wait, TimeLimit* limit, int output = -1) {
    Launch launch;
    launch.program = absolute_program(program);
    launch.arguments.push_back(launch.program);
    for (const ProgramArgument& argument : arguments) {
        launch.arguments.push_back(util::to_utf8(argument.text));
    }
    for (std::string& argument : launch.arguments) launch.argv.push_back(argument.data());
    launch.argv.push_back(nullptr);
    launch.folder = util::to_utf8(working_folder);
    launch.detach = !wait;
    launch.output = output;
    launch.own_group = limit && limit->seconds > 0;
    if (!launch.own_group) {
        sigprocmask(SIG_SETMASK, nullptr, &launch.mask);
        return start(launch, wait, nullptr);
    }
    // Blocked from before the fork, so that no end of the child and no
    // Ctrl+C can slip by unseen; the child gets our own mask back.
    const sigset_t watched = watched_signals();
    sigprocmask(SIG_BLOCK, &watched, &launch.mask);
    const ProgramRun started = start(launch, wait, limit);
    sigprocmask(SIG_SETMASK, &launch.mask, nullptr);
    return started;
}

}  // namespace

std::u16string process_program(std::uint32_t process_id) {
    if (process_id == 0) return {};
    std::string path(4096, '\0');
    const ssize_t got = readlink(("/proc/" + std::to_string(process_id) + "/exe").c_str(),
                                 path.data(), path.size());
    if (got <= 0 || static_cast<std::size_t>(got) == path.size()) return {};
    path.resize(static_cast<std::size_t>(got));
    // A program replaced on disk while it runs (an update of the browser) is
    // still the one at that path.
    const std::string replaced = " (deleted)";
    if (path.size() > replaced.size() && path.ends_with(replaced)) {
        path.resize(path.size() - replaced.size());
    }
    return util::from_utf8(path);
}

std::u16string running_program(ProcessHandle process) {
    if (process == no_process) return {};
    const pid_t id = held_id(process);
    if (id <= 0) return {};
    const std::u16string program = process_program(static_cast<std::uint32_t>(id));
    // Looked at after the program: while the pidfd shows the process still
    // running, the id was still its own when it was read.
    pollfd ended{static_cast<int>(process), POLLIN, 0};
    return poll(&ended, 1, 0) == 0 ? program : std::u16string();
}

void let_go(ProcessHandle process) {
    if (process != no_process) close(static_cast<int>(process));
}

ProgramRun run_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       const std::u16string& working_folder, bool wait) {
    return run(program, arguments, working_folder, wait, nullptr);
}

ProgramRun run_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       const std::u16string& working_folder, TimeLimit& limit) {
    return run(program, arguments, working_folder, true, &limit);
}

ProgramRun ask_program(const std::u16string& program, const std::vector<ProgramArgument>& arguments,
                       TimeLimit& limit, std::string& answer) {
    answer.clear();
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) return failed(errno);
    // Only our end reads without waiting; the program writes as usual.
    fcntl(pipe_ends[1], F_SETFL, 0);
    const ProgramRun started = run(program, arguments, {}, true, &limit, pipe_ends[1]);
    close(pipe_ends[1]);
    // The program has ended: what it wrote waits in the pipe.
    char block[4096];
    for (;;) {
        const ssize_t got = read(pipe_ends[0], block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        answer.append(block, static_cast<std::size_t>(got));
    }
    close(pipe_ends[0]);
    return started;
}

}  // namespace host
