// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a program and tells when its first top-level window is mapped:
//   frischblatt_startzeit PROGRAMM [ARGUMENTE...]
// prints "<milliseconds from exec to map> <pid>" and exits, leaving the program running
// in a session (and process group) of its own, which the caller ends. The root window's
// map events are watched from before the start, so no map is missed; a window counts when
// its _NET_WM_PID names the started program. Gives up (exit 2) after 60 s.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Frei {
    void operator()(void* p) const { std::free(p); }
};

xcb_atom_t atom(xcb_connection_t* x, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, Frei> antwort(xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return antwort ? antwort->atom : xcb_atom_t{XCB_ATOM_NONE};
}

pid_t fensterPid(xcb_connection_t* x, xcb_window_t fenster, xcb_atom_t netWmPid) {
    std::unique_ptr<xcb_get_property_reply_t, Frei> antwort(xcb_get_property_reply(
        x, xcb_get_property(x, 0, fenster, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!antwort || xcb_get_property_value_length(antwort.get()) < 4) {
        return -1;
    }
    return static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(antwort.get())));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAMM [ARGUMENTE...]\n", argv[0]);
        return 1;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_screen_t* bildschirm = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t maske = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, bildschirm->root, XCB_CW_EVENT_MASK, &maske);
    const xcb_atom_t netWmPid = atom(x, "_NET_WM_PID");
    xcb_flush(x);

    const auto beginn = std::chrono::steady_clock::now();
    const pid_t kind = ::fork();
    if (kind < 0) {
        return 1;
    }
    if (kind == 0) {
        ::setsid();
        // The caller reads this program's output to its end: the started program, which
        // outlives it, must not hold that pipe open.
        const int nichts = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nichts >= 0) {
            ::dup2(nichts, STDOUT_FILENO);
            ::dup2(nichts, STDERR_FILENO);
        }
        ::execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        ::_exit(127);
    }
    const int fd = xcb_get_file_descriptor(x);
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
            const bool karte = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t fenster =
                karte ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
            const bool ueber =
                karte && reinterpret_cast<xcb_map_notify_event_t*>(e)->override_redirect;
            std::free(e);
            if (karte && !ueber && fensterPid(x, fenster, netWmPid) == kind) {
                const auto ms = std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - beginn)
                                    .count();
                std::printf("%.1f %d\n", ms, static_cast<int>(kind));
                return 0;
            }
        }
        if (xcb_connection_has_error(x)) {
            return 1;
        }
        const auto vergangen = std::chrono::steady_clock::now() - beginn;
        if (vergangen > std::chrono::seconds(60)) {
            ::kill(-kind, SIGKILL);
            std::fprintf(stderr, "no window within 60 s\n");
            return 2;
        }
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 100);
    }
}
