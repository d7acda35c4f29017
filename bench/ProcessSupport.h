// What the benchmarks that run programs share: running one with its output
// thrown away, and the median of a set of timings or sizes.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

// Runs args[0] with the rest as its arguments, stdout and stderr to
// /dev/null, and waits for it; `usage` (if given) receives its resource
// figures. True when it ran and exited with status 0.
inline bool runQuietly(std::vector<std::string> args, rusage* usage = nullptr) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    rusage ignored{};
    const bool spawned = posix_spawn(&pid, args[0].c_str(), &quiet, nullptr, argv.data(), environ) == 0;
    if (spawned) wait4(pid, &status, 0, usage ? usage : &ignored);
    posix_spawn_file_actions_destroy(&quiet);
    return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace benchsupport
