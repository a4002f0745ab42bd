// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a first-frame program and prints, on one line, the milliseconds from
// just before its exec to the frame it reports, and its peak resident memory
// in KiB as the kernel counted it.
#include "firstframe.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

extern char **environ;

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [arguments...]\n", argv[0]);
        return 2;
    }
    int channel[2];
    if (pipe(channel) != 0)
        return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    posix_spawn_file_actions_addclose(&actions, channel[1]);

    const long long start = bench::monotonicNanoseconds();
    pid_t child = 0;
    if (posix_spawn(&child, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    close(channel[1]);

    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(got));
    close(channel[0]);

    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);

    long long frame = 0;
    const std::size_t at = output.find("first-frame ");
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "first-frame %lld", &frame) != 1 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s showed no frame\n", argv[1]);
        return 1;
    }
    std::printf("%.3f %ld\n", double(frame - start) / 1e6, usage.ru_maxrss);
    return 0;
}
