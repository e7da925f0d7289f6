// How the update helper runs apt and dpkg when the system says no. This executable alone is
// linked with the system calls below wrapped (-Wl,--wrap=...): each wrapper calls the real one
// unless the test armed it to fail once, or, for setsid, to let the parent act first.
#include "support/temp_folder.h"
#include "tools/installer/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace
{

// How many calls to let through before the one that fails (-1: none fails).
struct Faults {
    int pipe = -1;
    int devNull = -1;
    int fork = -1;
    int read = -1;
    int poll = -1;
    int pollErrno = EINTR;
    bool slowSession = false; // the child waits a second before it makes its session
};
Faults faults;

bool failsNow(int& countdown)
{
    if (countdown < 0)
        return false;
    return countdown-- == 0;
}

} // namespace

extern "C" {
int __real_pipe2(int fds[2], int flags);
int __real_open(const char* path, int flags, ...);
pid_t __real_fork();
ssize_t __real_read(int fd, void* buffer, size_t size);
int __real_poll(pollfd* fds, nfds_t count, int timeout);
pid_t __real_setsid();

int __wrap_pipe2(int fds[2], int flags)
{
    if (failsNow(faults.pipe)) {
        errno = EMFILE;
        return -1;
    }
    return __real_pipe2(fds, flags);
}

int __wrap_open(const char* path, int flags, ...)
{
    va_list more;
    va_start(more, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(more, mode_t) : 0;
    va_end(more);
    if (std::string_view(path) == "/dev/null" && failsNow(faults.devNull)) {
        errno = ENFILE;
        return -1;
    }
    return __real_open(path, flags, mode);
}

pid_t __wrap_fork()
{
    if (failsNow(faults.fork)) {
        errno = EAGAIN;
        return -1;
    }
    return __real_fork();
}

ssize_t __wrap_read(int fd, void* buffer, size_t size)
{
    if (failsNow(faults.read)) {
        errno = EINTR;
        return -1;
    }
    return __real_read(fd, buffer, size);
}

int __wrap_poll(pollfd* fds, nfds_t count, int timeout)
{
    if (failsNow(faults.poll)) {
        errno = faults.pollErrno;
        return -1;
    }
    return __real_poll(fds, count, timeout);
}

pid_t __wrap_setsid()
{
    if (faults.slowSession)
        ::sleep(1);
    return __real_setsid();
}
}

namespace
{

using kelvora::installer::ChildProcess;
using kelvora::installer::programEnvironment;
using kelvora::installer::ProgramResult;
using kelvora::testing::TempFolder;
using Clock = std::chrono::steady_clock;

int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether `pid` ended: gone, or a zombie left to whoever adopted it.
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 0; i < 3 && stat >> field; ++i) {
    }
    return !stat || field == "Z";
}

struct Lines {
    std::vector<std::string> output;
    std::vector<std::string> status;
};

// Whether every fault armed was met: a wrapper the link did not put in place fails nothing.
void expectMet(const Faults& armed)
{
    for (const int countdown : {armed.pipe, armed.devNull, armed.fork, armed.read, armed.poll})
        EXPECT_LT(countdown, 0);
}

// Runs `script` with its status pipe, the faults `armed` for that run only.
ProgramResult runShell(const std::string& script, Lines& lines, const Faults& armed = {},
                       const std::function<bool()>& keepGoing = {})
{
    faults = armed;
    ChildProcess child("/bin/sh", {"-c", script}, programEnvironment(), true);
    const ProgramResult result =
        child.wait([&lines](std::string_view line) { lines.output.emplace_back(line); },
                   [&lines](std::string_view line) { lines.status.emplace_back(line); }, keepGoing);
    expectMet(faults);
    faults = {};
    return result;
}

// A program that cannot be started gives -1 (127 when only exec failed), calls no handler and
// leaves no descriptor open behind it.
TEST(ChildProcess, AProgramThatCannotStartLeavesNothingBehind)
{
    struct Case {
        const char* name;
        Faults faults;
        bool statusFd;
        const char* program = "/bin/echo";
        int code = -1;
    };
    const Case cases[] = {
        {"output pipe refused", {.pipe = 0}, false},
        {"status pipe refused", {.pipe = 1}, true},
        {"/dev/null refused", {.devNull = 0}, true},
        {"fork refused", {.fork = 0}, true},
        {"exec refused: no such program", {}, true, "/nonexistent/apt-get", 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = openDescriptors();
        int handled = 0;
        ProgramResult result;
        {
            faults = c.faults;
            ChildProcess child(c.program, {"bonjour"}, programEnvironment(), c.statusFd);
            result = child.wait([&handled](std::string_view) { ++handled; },
                                [&handled](std::string_view) { ++handled; }, {});
            expectMet(faults);
            faults = {};
        }
        EXPECT_EQ(result.exitCode, c.code);
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(handled, 0);
        EXPECT_EQ(openDescriptors(), before);
    }
}

// Every byte the program writes reaches a handler, in order, whatever the system calls do
// meanwhile: interrupted reads and polls, a last line without its newline.
TEST(ChildProcess, EveryLineReachesItsHandler)
{
    struct Case {
        const char* name;
        Faults faults;
        const char* script;
        Lines expected;
    };
    const Case cases[] = {
        {"plain lines on both pipes",
         {},
         "echo un; echo deux >&2; echo 'pmstatus:kelvora:50' >&3; echo trois",
         {{"un", "deux", "trois"}, {"pmstatus:kelvora:50"}}},
        {"last line without a newline",
         {},
         "printf 'un\\nfin'; printf 'statut' >&3",
         {{"un", "fin"}, {"statut"}}},
        {"interrupted read", {.read = 0}, "echo un; echo deux", {{"un", "deux"}, {}}},
        {"interrupted poll", {.poll = 0}, "echo un", {{"un"}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines;
        const ProgramResult result = runShell(c.script, lines, c.faults);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(lines.output, c.expected.output);
        EXPECT_EQ(lines.status, c.expected.status);
    }
}

// A line longer than 16 KiB is handed on in pieces before it ends, so a program cannot make the
// helper hold its whole output; no byte is dropped.
TEST(ChildProcess, ALongLineComesInPiecesWithNothingDropped)
{
    Lines lines;
    const ProgramResult result =
        runShell("head -c 40000 /dev/zero | tr '\\0' a; echo; echo fin", lines);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_GE(lines.output.size(), 3u);
    EXPECT_EQ(lines.output.back(), "fin");
    std::string joined;
    for (std::size_t i = 0; i + 1 < lines.output.size(); ++i)
        joined += lines.output[i];
    EXPECT_EQ(joined, std::string(40000, 'a'));
}

// A program left running is killed with all it started, even before it made its own session
// (a kill sent to a session that does not exist yet reaches no one).
TEST(ChildProcess, ARunningProgramIsKilledWithItsChildrenWhenDropped)
{
    for (const bool slowSession : {false, true}) {
        SCOPED_TRACE(slowSession ? "before its session exists" : "in its session");
        const TempFolder folder;
        const std::string pidFile = (folder / "pid").string();
        faults.slowSession = slowSession;
        const auto start = Clock::now();
        {
            ChildProcess child("/bin/sh", {"-c", "sleep 30 & echo $! > " + pidFile + "; wait"},
                               programEnvironment(), false);
            for (int i = 0; !slowSession && i < 100 && !std::filesystem::exists(pidFile); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        faults = {};
        EXPECT_LT(secondsSince(start), 5.0);
        if (!slowSession) {
            pid_t grandchild = 0;
            std::ifstream(pidFile) >> grandchild;
            ASSERT_GT(grandchild, 0);
            for (int i = 0; i < 100 && !ended(grandchild); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_TRUE(ended(grandchild));
        }
    }
}

// A program told to stop gets SIGTERM; one that ignores it gets SIGKILL ten seconds later. When
// the system stops answering poll, the program is killed rather than waited for with no reader.
TEST(ChildProcess, AStoppedProgramEndsWhateverItIgnores)
{
    struct Case {
        const char* script;
        bool stopped;
        double atLeast;
        double atMost;
        Faults faults = {};
    };
    const Case cases[] = {
        {"echo prêt; sleep 30", true, 0, 5},
        {"trap '' TERM; echo prêt; sleep 30", true, 9.5, 15},
        {"echo prêt; sleep 30", false, 0, 5, {.poll = 1, .pollErrno = ENOMEM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + std::string(c.stopped ? ", stopped" : ", poll fails"));
        Lines lines;
        const auto start = Clock::now();
        const ProgramResult result = runShell(
            c.script, lines, c.faults, [&lines, &c] { return !c.stopped || lines.output.empty(); });
        const double took = secondsSince(start);
        EXPECT_EQ(result.exitCode, -1);
        EXPECT_EQ(result.stopped, c.stopped);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LE(took, c.atMost);
    }
}

} // namespace
