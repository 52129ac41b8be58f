// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Counts, from outside the program, how many frames an X window shows: the updates of a region of
// the window that the X server reports through the DAMAGE extension, over a given time. Every
// image upload into the region is damage there. One frame may arrive as several rectangles, up to
// eight milliseconds of server time apart and never overlapping (they are the pieces of one
// region); damage after a longer pause, or overlapping a piece of the update so far, starts a
// new update. Two frames of a solid overlap, so they count twice however close they come.
//
// kantora_framecounter <window-id> <seconds> [x y width height]
//   window-id  decimal or 0x-hexadecimal X window id (xdotool search prints it)
//   region     in window coordinates, default the drawing area of the main window
// Prints "<updates> updates in <seconds> s: <rate> per second" and the raw damage count.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The drawing area of the main window: at (200, 0) of its client area, 694 x 690.
constexpr int DefaultX = 200, DefaultY = 0, DefaultWidth = 694, DefaultHeight = 690;

bool parse(const char *text, long &value)
{
    char *end = nullptr;
    value = std::strtol(text, &end, 0);
    return end != text && *end == '\0';
}

int usage()
{
    std::fprintf(stderr, "usage: kantora_framecounter <window-id> <seconds> [x y width height]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 7)
        return usage();
    long window = 0, seconds = 0;
    long region[4] = {DefaultX, DefaultY, DefaultWidth, DefaultHeight};
    if (!parse(argv[1], window) || !parse(argv[2], seconds) || seconds <= 0)
        return usage();
    for (int i = 0; argc == 7 && i < 4; ++i) {
        if (!parse(argv[3 + i], region[i]))
            return usage();
    }

    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    const auto disconnect =
        std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)>(connection, xcb_disconnect);
    const xcb_query_extension_reply_t *extension =
        xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    // The version must be asked for before the extension is used.
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1),
                                             nullptr));

    const xcb_damage_damage_t damage = xcb_generate_id(connection);
    xcb_generic_error_t *error = xcb_request_check(
        connection, xcb_damage_create_checked(connection, damage, xcb_window_t(window),
                                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES));
    if (error) {
        std::fprintf(stderr, "cannot watch window 0x%lx (X error %d)\n", window,
                     int(error->error_code));
        std::free(error);
        return 2;
    }

    // Creating the damage object reports the whole window once; that arrived before the reply
    // just waited for, and is no update.
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
        std::free(event);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    // Pieces of one update lie at most this far apart, in server milliseconds: at scale 2 on a
    // busy machine the server takes more than 2 ms to copy one piece, and the frame counted twice.
    // Half a refresh, since the overlap already tells consecutive frames apart.
    constexpr xcb_timestamp_t SameUpdate = 8;
    long updates = 0, rectangles = 0;
    xcb_timestamp_t last = 0;
    std::vector<xcb_rectangle_t> pieces; // of the update so far
    const auto overlap = [](const xcb_rectangle_t &a, const xcb_rectangle_t &b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    const int notify = extension->first_event + XCB_DAMAGE_NOTIFY;
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == notify) {
                const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                const xcb_rectangle_t &a = damaged->area;
                const bool inside = a.x < region[0] + region[2] && a.x + a.width > region[0] &&
                                    a.y < region[1] + region[3] && a.y + a.height > region[1];
                if (inside) {
                    bool next = rectangles == 0 || damaged->timestamp - last > SameUpdate;
                    for (const xcb_rectangle_t &piece : pieces)
                        next = next || overlap(piece, a);
                    if (next) {
                        ++updates;
                        pieces.clear();
                    }
                    pieces.push_back(a);
                    last = damaged->timestamp;
                    ++rectangles;
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "lost the X connection\n");
            return 2;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            break;
        poll(&descriptor, 1, int(left));
    }
    std::printf("%ld updates in %ld s: %.1f per second (%ld damaged rectangles)\n", updates,
                seconds, double(updates) / double(seconds), rectangles);
    return 0;
}
