// The desktop opens links with xdg-open, started directly (never through a
// shell) with the link as its one argument.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

extern char** environ;

namespace engine::platform {

std::vector<std::string> urlOpenerCommand(const std::string& url) { return {"xdg-open", url}; }

// Reaps the opener on a detached thread, so the game never waits for the
// browser and leaves no zombie behind.
bool startUrlOpener(const std::vector<std::string>& command) {
    if (command.empty()) return false;
    std::vector<char*> args;
    for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The opener (and the browser it starts) gets our standard streams and nothing else:
    // no store, no socket, no pipe end of ours.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = 0;
    int error = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        engine::log("URL: cannot start '%s' (error %d)", args[0], error);
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine::platform
