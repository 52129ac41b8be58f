// Counts, from outside, the frames a program shows in a rectangle of its window: every drawing
// request the X server carries out there (a put image, shared memory or not) reports a damaged
// rectangle through the DAMAGE extension. Showing one frame may take several requests (one per
// rectangle of the region flushed), sent together; requests within a few milliseconds of server
// time count as one frame.
//
// kantora_framecounter <window-id> <seconds> [x y width height]
//   prints "uploads=N frames=F per_second=R" for the rectangle (window coordinates; default the
//   whole window) over the given time, R being frames per second.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>

namespace {

bool meets(const xcb_rectangle_t &a, int x, int y, int w, int h)
{
    return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 7) {
        std::fprintf(stderr, "usage: kantora_framecounter <window-id> <seconds> [x y w h]\n");
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "kantora_framecounter: no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "kantora_framecounter: the X server has no DAMAGE extension\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1),
                                             nullptr));

    int x = 0, y = 0, w = 1 << 15, h = 1 << 15;
    if (argc == 7) {
        x = std::atoi(argv[3]);
        y = std::atoi(argv[4]);
        w = std::atoi(argv[5]);
        h = std::atoi(argv[6]);
    }
    const xcb_damage_damage_t id = xcb_generate_id(connection);
    // Raw rectangles: one report per drawing request, nothing merged by the server.
    xcb_damage_create(connection, id, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(connection);

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    // A 60 Hz screen refreshes every 16.7 ms: requests closer together than this belong to one
    // frame.
    constexpr std::uint32_t SameFrameMs = 4;
    long uploads = 0;
    long frames = 0;
    std::uint32_t lastUpload = 0;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        poll(&fd, 1, int(left.count()) + 1);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == damage->first_event + XCB_DAMAGE_NOTIFY) {
                const auto *notify = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                // One request may damage several rectangles; the last report of it has the
                // high bit of its level clear.
                if ((notify->level & 0x80) == 0 && meets(notify->area, x, y, w, h)) {
                    if (uploads == 0 || notify->timestamp - lastUpload > SameFrameMs)
                        ++frames;
                    lastUpload = notify->timestamp;
                    ++uploads;
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            break;
    }
    xcb_damage_destroy(connection, id);
    xcb_disconnect(connection);
    std::printf("uploads=%ld frames=%ld per_second=%.1f\n", uploads, frames,
                double(frames) / seconds);
    return 0;
}
