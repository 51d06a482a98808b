/*
 * Starts child programs with posix_spawn and talks to them over pipes. All ways in go through
 * spawn(), which puts pipe ends on the child's standard streams, after which the parent closes its
 * copies of those ends. A run to completion then polls until both output streams have ended and
 * the input is closed, and only after that collects the exit status. The interactive way hands the
 * parent's pipe ends to an object that sends and receives whole lines until finish() closes the
 * input and reaps the child.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace hosttest {

namespace {

struct Pipes {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int error[2] = {-1, -1};
};

// The result points into the strings themselves, so the vector must outlive it and stay unchanged.
// The closing null ends the list, as posix_spawn expects of both its argument and environment
// arrays.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Negative like -1, so the dup2 steps in spawn() skip it, yet distinct from -1, which leaves the
// stream inherited.
constexpr int kDiscard = -2;

// Starts the binary with its standard streams on the given pipe ends (-1: keep
// ours; kDiscard: /dev/null).
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& extraEnvironment, int inRead, int outWrite, int errWrite) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Ours first (a bare name only removes the variable), then every inherited entry whose name we do not
    // set.
    std::vector<std::string> env;
    for (const std::string& ours : extraEnvironment) {
        if (ours.find('=') != std::string::npos) env.push_back(ours);
    }
    // Cuts at the first '=', so "A=b=c" gives "A"; a bare "NAME" has none and gives itself, which
    // is how it matches, and so drops, the inherited entry.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry; ++entry) {
        bool overridden = false;
        for (const std::string& ours : extraEnvironment) overridden |= nameOf(ours) == nameOf(*entry);
        if (!overridden) env.emplace_back(*entry);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose the close-on-exec flag, so the child keeps just these, while
    // the original pipe ends close by themselves when the program starts.
    if (inRead >= 0) posix_spawn_file_actions_adddup2(&actions, inRead, 0);
    if (outWrite >= 0) posix_spawn_file_actions_adddup2(&actions, outWrite, 1);
    if (errWrite >= 0) posix_spawn_file_actions_adddup2(&actions, errWrite, 2);
    if (errWrite == kDiscard) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    auto argvPointers = pointers(argv);
    auto envPointers = pointers(env);
    // posix_spawn returns an error number instead of setting errno; a failure becomes pid -1,
    // which callers test for.
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(), envPointers.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitForExit(pid_t pid) {
    int status = 0;
    // A signal may interrupt the wait before the child has ended, so it is taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Finished runKlondike(const std::vector<std::string>& arguments, const std::string& input,
                     const std::vector<std::string>& environment) {
    return runProgram(KLONDIKE_BINARY, arguments, input, environment);
}

Finished runProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input, const std::vector<std::string>& environment) {
    Pipes pipes;
    if (pipe2(pipes.input, O_CLOEXEC) || pipe2(pipes.output, O_CLOEXEC) || pipe2(pipes.error, O_CLOEXEC)) {
        return {};
    }
    Finished result;
    const pid_t pid = spawn(program, arguments, environment, pipes.input[0], pipes.output[1], pipes.error[1]);
    // The child's ends must be closed here: while we held a write end of its output ourselves,
    // read() would never report the end of it.
    close(pipes.input[0]);
    close(pipes.output[1]);
    close(pipes.error[1]);
    if (pid < 0) {
        close(pipes.input[1]);
        close(pipes.output[0]);
        close(pipes.error[0]);
        return result;
    }
    // Feed and drain together, so neither side blocks on a full pipe.
    size_t written = 0;
    int inFd = pipes.input[1];
    // With nothing to send, the input is closed at once, so a child that reads it meets the end
    // instead of waiting.
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    // A child may exit without reading its input. The write then has to fail with an error, not
    // kill the test process with SIGPIPE. The setting holds for the whole process.
    signal(SIGPIPE, SIG_IGN);
    // Output streams that have not ended yet; the loop runs until this is 0 and the input is
    // closed too.
    int open = 2;
    while (open > 0 || inFd >= 0) {
        // Rebuilt on each turn because descriptors turn to -1 as they close. poll() skips negative
        // ones, and an interrupted poll leaves revents at 0, so that turn does nothing.
        pollfd fds[3] = {{pipes.output[0], POLLIN, 0}, {pipes.error[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (poll(fds, inFd >= 0 ? 3 : 2, -1) < 0 && errno != EINTR) break;
        for (int index = 0; index < 2; ++index) {
            // A stream whose writer has gone may report POLLHUP without POLLIN; it must still be
            // read, since the 0 from read() is what closes it and counts it off.
            if (fds[index].fd < 0 || !(fds[index].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t got = read(fds[index].fd, buffer, sizeof buffer);
            if (got > 0) {
                (index == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
            } else {
                close(fds[index].fd);
                (index == 0 ? pipes.output[0] : pipes.error[0]) = -1;
                --open;
            }
        }
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = write(inFd, input.data() + written, input.size() - written);
            if (put > 0) written += static_cast<size_t>(put);
            // Closing after the last byte gives the child its end of input. A failed write closes
            // as well, or the loop would go on with an input nobody reads.
            if (put <= 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
    }
    // Waiting comes after draining: a child stuck on a full output pipe would never exit.
    result.status = waitForExit(pid);
    return result;
}

// The caller owns both returned descriptors and has to wait for the child.
Started start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
              ErrorStream errors) {
    Pipes pipes;
    if (pipe2(pipes.input, O_CLOEXEC)) return {};
    if (pipe2(pipes.output, O_CLOEXEC)) {
        close(pipes.input[0]);
        close(pipes.input[1]);
        return {};
    }
    const pid_t pid = spawn(KLONDIKE_BINARY, arguments, environment, pipes.input[0], pipes.output[1],
                            errors == ErrorStream::Discarded ? kDiscard : -1);
    close(pipes.input[0]);
    close(pipes.output[1]);
    if (pid < 0) {
        close(pipes.input[1]);
        close(pipes.output[0]);
        return {};
    }
    return {pid, pipes.input[1], pipes.output[0]};
}

Interactive::Interactive(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
    const Started started = start(arguments, environment);
    _pid = started.pid;
    _in = started.input;
    _out = started.output;
}

// Killing first keeps the wait in finish() from hanging on a child that ignores the end of its
// input. After an earlier finish() the pid is -1 and nothing is left to do.
Interactive::~Interactive() {
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        finish();
    }
}

// Once a write fails the input is closed, and later lines are dropped silently.
void Interactive::writeLine(const std::string& line) {
    const std::string text = line + "\n";
    signal(SIGPIPE, SIG_IGN);
    if (_in >= 0 && write(_in, text.data(), text.size()) < 0) {
        close(_in);
        _in = -1;
    }
}

// One read may bring several lines or part of one, so the rest stays in _pending. If "a\nb\nc"
// arrives, the first call returns "a", the next returns "b" without reading, and "c" waits for its
// newline.
bool Interactive::readLine(std::string& line, int timeoutSeconds) {
    for (;;) {
        if (const auto newline = _pending.find('\n'); newline != std::string::npos) {
            line = _pending.substr(0, newline);
            _pending.erase(0, newline + 1);
            return true;
        }
        if (_out < 0) return false;
        pollfd fd{_out, POLLIN, 0};
        if (poll(&fd, 1, timeoutSeconds * 1000) <= 0) return false;
        char buffer[65536];
        const ssize_t got = read(_out, buffer, sizeof buffer);
        if (got <= 0) return false;
        _pending.append(buffer, static_cast<size_t>(got));
    }
}

// The input closes before the wait, so a child reading to the end can stop; the output closes
// after it, so last writes do not hit a broken pipe. A second call returns -1.
int Interactive::finish() {
    if (_in >= 0) close(_in);
    _in = -1;
    if (_pid <= 0) return -1;
    const int status = waitForExit(_pid);
    _pid = -1;
    if (_out >= 0) close(_out);
    _out = -1;
    return status;
}

// For example {"--frame", "10x"} gives: klondike '--frame' '10x'. Quotes inside an argument are
// not escaped.
std::string describe(const std::vector<std::string>& arguments) {
    std::string text = "klondike";
    for (const std::string& argument : arguments) text += " '" + argument + "'";
    return text;
}

}  // namespace hosttest
