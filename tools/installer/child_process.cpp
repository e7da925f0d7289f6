/*
 * Runs an external program as a child in a session of its own, with only the environment it is
 * given, and hands its merged standard output and error, plus an optional status pipe on
 * descriptor 3, line by line to callbacks. The constructor builds argv and envp, makes
 * close-on-exec pipes and /dev/null, then forks and execs; a failure before the fork returns
 * without keeping any descriptor. wait() polls both pipes until both close, and when keepGoing
 * turns false it sends SIGTERM, then SIGKILL ten seconds later, before reaping the child. The
 * destructor kills and reaps a child that was never waited for.
 */
#include "tools/installer/child_process.h"

#include "common/coverage.h"
#include "tools/installer/process_reset.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvora::installer
{

namespace
{

// A line longer than this is handed on in pieces; nothing is ever dropped.
constexpr std::size_t kLongestLine = 16 * 1024;

// The pointers refer to the buffers of `strings`, so `strings` must outlive the result and must
// not be changed while it is in use; the final nullptr ends the array, as execve requires.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Splits what a pipe gives into lines for `handler`; false once the pipe is closed.
bool readLines(int fd, std::string& pending, const LineHandler& handler)
{
    char buffer[16 * 1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read, or a non-blocking descriptor with nothing to read yet, is not an end:
    // the pipe stays open.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    // End of file or a read error ends the stream, but a last line with no newline is still handed
    // over.
    if (n <= 0) {
        if (!pending.empty() && handler)
            handler(pending);
        pending.clear();
        return false;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    // Each complete line goes to the handler without its newline; for example, pending "ab\ncd"
    // hands over "ab" and keeps "cd" for the next read.
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
        if (handler)
            handler(std::string_view(pending).substr(start, end - start));
    pending.erase(0, start);
    // A partial line longer than kLongestLine is handed over as it stands, so pending cannot grow
    // without bound.
    if (pending.size() > kLongestLine) {
        if (handler)
            handler(pending);
        pending.clear();
    }
    return true;
}

// The program's session, and the program itself: until it has made its session, a signal
// sent to the session reaches no one.
void signalProgram(pid_t pid, int signal)
{
    ::kill(-pid, signal);
    ::kill(pid, signal);
}

} // namespace

// Fixed PATH and the C locale, and DEBIAN_FRONTEND=noninteractive so Debian package tools do not
// stop to ask questions.
const std::vector<std::string>& programEnvironment()
{
    static const std::vector<std::string> environment = {
        "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
        "LC_ALL=C",
        "DEBIAN_FRONTEND=noninteractive",
    };
    return environment;
}

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, bool statusFd)
{
    // Everything the child needs is built before fork: only system calls run after it.
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envStrings = environment;
    std::vector<char*> argv = pointers(argStrings);
    std::vector<char*> envp = pointers(envStrings);

    int out[2] = {-1, -1};
    int status[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    if (statusFd && ::pipe2(status, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    // The child reads from /dev/null, so it never waits for terminal input; if /dev/null cannot be
    // opened, no fork is done.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_ = devNull < 0 ? -1 : ::fork();
    if (pid_ == 0) {
        // Its own session: a hang-up or an interrupt meant for the caller never reaches it.
        ::setsid();
        restoreDefaultSignals();
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        // The status pipe becomes descriptor 3, and close_range closes every descriptor above the
        // ones the child is meant to have.
        if (statusFd)
            ::dup2(status[1], 3);
        ::close_range(statusFd ? 4 : 3, ~0u, 0);
        ::umask(022);
        // execve replaces the process image, so coverage gathered so far is written first;
        // _exit(127) skips the parent's exit handlers if execve fails.
        flushCoverage();
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent must close its copies of the write ends, or read() would never see end of file
    // once the child has finished.
    if (devNull >= 0)
        ::close(devNull);
    ::close(out[1]);
    if (statusFd)
        ::close(status[1]);
    if (pid_ < 0) {
        ::close(out[0]);
        if (statusFd)
            ::close(status[0]);
        return;
    }
    output_ = out[0];
    status_ = statusFd ? status[0] : -1;
}

// Kills the whole session and reaps the child, so a ChildProcess dropped without wait() leaves
// neither a running program nor a zombie.
ChildProcess::~ChildProcess()
{
    if (output_ >= 0)
        ::close(output_);
    if (status_ >= 0)
        ::close(status_);
    if (pid_ > 0) {
        signalProgram(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

ProgramResult ChildProcess::wait(const LineHandler& onOutput, const LineHandler& onStatus,
                                 const std::function<bool()>& keepGoing)
{
    using Clock = std::chrono::steady_clock;
    ProgramResult result;
    // No child was started, so the default result comes back.
    if (pid_ <= 0)
        return result;
    std::string pendingOutput;
    std::string pendingStatus;
    Clock::time_point killAt = Clock::time_point::max();
    while (output_ >= 0 || status_ >= 0) {
        pollfd fds[2] = {{output_, POLLIN, 0}, {status_, POLLIN, 0}};
        // The one-second timeout makes keepGoing and the kill deadline get checked even when the
        // child writes nothing; a pipe already closed is -1, which poll ignores.
        const int ready = ::poll(fds, 2, 1000);
        if (ready < 0 && errno != EINTR) {
            // Nothing reads its output any more: waited for, it could block on a full pipe.
            signalProgram(pid_, SIGKILL);
            break;
        }
        if (ready > 0 && fds[0].revents != 0 && !readLines(output_, pendingOutput, onOutput)) {
            ::close(output_);
            output_ = -1;
        }
        if (ready > 0 && fds[1].revents != 0 && !readLines(status_, pendingStatus, onStatus)) {
            ::close(status_);
            status_ = -1;
        }
        // keepGoing is honoured only once: asked to stop at time t, the session gets SIGTERM at t
        // and SIGKILL at about t+10 s if the pipes are still open.
        if (!result.stopped && keepGoing && !keepGoing()) {
            result.stopped = true;
            signalProgram(pid_, SIGTERM);
            killAt = Clock::now() + std::chrono::seconds(10);
        }
        if (Clock::now() >= killAt) {
            signalProgram(pid_, SIGKILL);
            killAt = Clock::time_point::max();
        }
    }
    int status = 0;
    pid_t ended = -1;
    while ((ended = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    // Cleared so the destructor does not signal a process ID the system may have reused.
    pid_ = -1;
    // exitCode is set only for a normal exit; a child ended by a signal leaves the default value.
    if (ended > 0 && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

// No status pipe and no stop condition: this waits for the program to finish on its own.
ProgramResult runProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, const LineHandler& onOutput)
{
    ChildProcess child(program, arguments, programEnvironment(), false);
    return child.wait(onOutput, {}, {});
}

} // namespace kelvora::installer
