// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program on the X display and prints, on one line, the milliseconds
// from just before its exec to the moment the X server maps its first
// top-level window, and its peak resident memory in KiB over its first
// second, as the kernel counted it. Measured from outside: the program is
// the one a pupil starts, unchanged.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

extern char **environ;

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [arguments...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // Every window mapped on the root: the program's own top-level window.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask));

    const long long start = monotonicNanoseconds();
    pid_t child = 0;
    if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    long long mapped = 0;
    int status = 0;
    bool ended = false;
    pollfd display{xcb_get_file_descriptor(x), POLLIN, 0};
    while (!mapped && !ended) {
        while (auto *raw = xcb_poll_for_event(x)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t *>(event.get())->override_redirect)
                mapped = monotonicNanoseconds();
        }
        if (mapped || xcb_connection_has_error(x))
            break;
        // A program that ends without a window is reported, not waited for.
        ended = waitpid(child, &status, WNOHANG) == child;
        poll(&display, 1, 50);
    }
    xcb_disconnect(x);
    if (ended) {
        std::fprintf(stderr, "%s ended (status %d) without a window\n", argv[1], status);
        return 1;
    }
    // The rest of the first second: whatever the program does once it shows,
    // such as building what its first frame leaves out, counts too.
    const long long second = start + 1'000'000'000LL;
    for (long long now = monotonicNanoseconds(); now < second; now = monotonicNanoseconds()) {
        const timespec rest{0, long(second - now)};
        nanosleep(&rest, nullptr);
    }
    kill(child, SIGTERM);
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!mapped) {
        std::fprintf(stderr, "%s mapped no window\n", argv[1]);
        return 1;
    }
    std::printf("%.3f %ld\n", double(mapped - start) / 1e6, usage.ru_maxrss);
    return 0;
}
