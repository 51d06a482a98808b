// Runs the real `klondike` binary as a child process for the host tests:
// either to completion with its whole output, or kept running with pipes to
// its standard input and output for driving a script interactively.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace hosttest {

struct Finished {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs the binary with these arguments (and extra "NAME=value" environment
// entries; a bare "NAME" removes the variable), feeding `input` to its
// standard input, and waits for it.
Finished runKlondike(const std::vector<std::string>& arguments, const std::string& input = "",
                     const std::vector<std::string>& environment = {});
// The same for another program, named by its path.
Finished runProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& input = "", const std::vector<std::string>& environment = {});

// A running klondike whose standard input and output are ours.
class Interactive {
  public:
    explicit Interactive(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});
    ~Interactive();
    Interactive(const Interactive&) = delete;
    Interactive& operator=(const Interactive&) = delete;

    void writeLine(const std::string& line);
    // The next line of standard output without its newline; false at end of output
    // or when none arrives within `timeoutSeconds`.
    bool readLine(std::string& line, int timeoutSeconds = 30);
    // Closes its input and waits; the exit status.
    int finish();
    pid_t pid() const { return _pid; }

  private:
    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
    std::string _pending;
};

// A klondike started with pipes of ours on its standard input and output
// (pid -1 when it did not start). Every pipe end is close-on-exec, so that
// children started at the same time by other threads hold none of them.
struct Started {
    pid_t pid = -1;
    int input = -1;   // write end of its standard input
    int output = -1;  // read end of its standard output
};
enum class ErrorStream { Ours, Discarded };
Started start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
              ErrorStream errors = ErrorStream::Ours);

// The command as a shell would show it (for failure messages).
std::string describe(const std::vector<std::string>& arguments);

}  // namespace hosttest
