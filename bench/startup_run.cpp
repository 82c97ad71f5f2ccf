/*
 * Times program start-ups from outside, as another client of the X display. A forked child execs
 * the program while the parent reads display events: a new top-level window is noted and watched
 * for drawing, its mapping gives the first time, and the first damage in it gives the second. The
 * child is then terminated, and its window must go before the next start. The samples of the two
 * programs are gathered apart and printed as medians, extremes and a ratio.
 */
#include "startup_run.h"

#include "measurement.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct EventFree {
    void operator()(xcb_generic_event_t* event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, EventFree>;

// A client of the display that sees every top-level window made, mapped and destroyed, and
// hears of the first drawing in each of them through the DAMAGE extension.
class DisplayWatch {
public:
    DisplayWatch() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("no X display: run it under xvfb-run -a");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // On the root window this mask brings the create, map and destroy notices of its direct
        // children, which are the top-level windows.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            throw std::runtime_error("the X display has no DAMAGE extension");
        // The server assigns an extension's event numbers when it runs, so the damage notice's
        // number is worked out here and compared at run time, not in a switch.
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The server takes no other damage request before this one.
        std::free(xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    }
    ~DisplayWatch() { xcb_disconnect(connection_); }
    // A copy would disconnect the same connection a second time.
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // The next event, or none once the deadline has passed.
    Event Next(Clock::time_point deadline) {
        for (;;) {
            if (Event event{xcb_poll_for_event(connection_)})
                return event;
            // The poll returns null both for no event and for a broken connection; only this check
            // tells them apart.
            if (xcb_connection_has_error(connection_))
                throw std::runtime_error("the X display went away");
            // Requests such as the one from WatchDrawing may still sit in the output buffer.
            // Unless they are sent before the wait, the server never acts on them and the awaited
            // notice does not come.
            xcb_flush(connection_);
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return nullptr;
            // The milliseconds left were rounded down, so one is added: with 4.7 ms left the wait
            // is 5 ms, not 4. Waking for anything else only goes round the loop again.
            pollfd watched{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&watched, 1, static_cast<int>(left.count()) + 1);
        }
    }

    void WatchDrawing(xcb_window_t window) {
        // This level reports when the damage goes from empty to not empty. Nothing here empties it
        // again, so a window gives one notice, for its first drawing.
        xcb_damage_create(connection_, xcb_generate_id(connection_), window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    xcb_window_t Root() const { return root_; }
    std::uint8_t DamageNotify() const { return damageNotify_; }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    std::uint8_t damageNotify_ = 0;
};

pid_t Start(const std::string& program, const std::string& home) {
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // Its settings, history and caches are the run's own; a start-up writes no test file,
    // and the limit keeps it so whatever goes wrong.
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        ::setenv(name, home.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // 16 MiB, as both the soft and the hard limit; it stays in force across the exec.
    const rlimit limit{rlim_t(16) << 20, rlim_t(16) << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // A relative program path is looked up from the scratch home, not from the caller's directory.
    // When either call fails the child leaves through _exit, which skips the exit handlers and
    // output buffers copied from the parent.
    if (::chdir(home.c_str()) == 0)
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// A time stays at -1 when its event did not come before the deadline, and Runs::Add leaves it out.
struct StartupTimes {
    double mapped = -1, drawn = -1; // seconds from the fork
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts program and waits for its first top-level window to be mapped and drawn; then ends
// it and waits for that window to go, so that runs never overlap.
StartupTimes TimeStartup(DisplayWatch& display, const std::string& program,
                         const std::string& home) {
    StartupTimes times;
    std::set<xcb_window_t> made;
    xcb_window_t shown = XCB_NONE;
    const Clock::time_point start = Clock::now();
    const pid_t child = Start(program, home);
    // Both times share this one limit of ten seconds from the start; a program that shows nothing
    // costs the run that long and yields no sample.
    const Clock::time_point deadline = start + std::chrono::seconds(10);
    while (times.drawn < 0) {
        const Event event = display.Next(deadline);
        if (!event)
            break;
        // The top bit only marks an event sent by another client, so it is masked off before the
        // type is compared.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
            // Windows with override_redirect, such as menus and tooltips, bypass the window
            // manager and do not count. Drawing is watched from creation on, since the first
            // drawing may follow the mapping closely.
            if (created->parent == display.Root() && !created->override_redirect) {
                made.insert(created->window);
                display.WatchDrawing(created->window);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
            // Only the first window mapped counts, and only if its creation was seen in this run;
            // later ones leave the times alone.
            if (shown == XCB_NONE && made.count(mapped->window)) {
                shown = mapped->window;
                times.mapped = Since(start);
            }
        } else if (type == display.DamageNotify()) {
            const auto* drawn = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
            if (shown != XCB_NONE && drawn->drawable == shown)
                times.drawn = Since(start);
        }
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    // The window program's own window lives in a process of its own, which ends after.
    for (const Clock::time_point gone = Clock::now() + std::chrono::seconds(5);
         shown != XCB_NONE;) {
        // The loop is skipped if no window was mapped, and gives up after five seconds; the times
        // already taken are returned either way.
        const Event event = display.Next(gone);
        if (!event)
            break;
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
            reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window == shown)
            shown = XCB_NONE;
    }
    return times;
}

struct Runs {
    std::vector<double> mapped, drawn;
    void Add(const StartupTimes& times) {
        // Samples are kept in milliseconds, 0.25 s as 250. The two lists can differ in length, as
        // a window may be mapped but not drawn in time.
        if (times.mapped >= 0)
            mapped.push_back(times.mapped * 1000);
        if (times.drawn >= 0)
            drawn.push_back(times.drawn * 1000);
    }
    void Print(const char* name) const {
        const auto low = [](const std::vector<double>& v) {
            // With no samples min_element returns the end, which must not be dereferenced; 0 is
            // printed, as Median does.
            return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
        };
        const auto high = [](const std::vector<double>& v) {
            return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        };
        std::printf("%-16s | %7.1f %7.1f %7.1f | %7.1f %7.1f %7.1f | %2zu\n", name, Median(mapped),
                    low(mapped), high(mapped), Median(drawn), low(drawn), high(drawn),
                    drawn.size());
    }
};

} // namespace

void PrintStartupTimes(int runs, const std::string& program, const std::string& bare) {
    // A writable array, because mkdtemp puts the name it chose in place of the X's.
    char home[] = "/tmp/testdiskspeed-startup-XXXXXX";
    if (!::mkdtemp(home)) {
        std::printf("no scratch home for the programs\n");
        return;
    }
    try {
        DisplayWatch display;
        Runs window, reference;
        // One of each first, so that every counted run finds the libraries in the page cache.
        TimeStartup(display, bare, home);
        TimeStartup(display, program, home);
        for (int run = 0; run < runs; ++run) {
            // The order alternates, bare first in runs 0, 2, 4 and the program first in 1, 3, 5,
            // so that drift in the machine's speed or an effect of going second does not fall on
            // one program alone.
            const bool bareFirst = run % 2 == 0;
            (bareFirst ? reference : window)
                .Add(TimeStartup(display, bareFirst ? bare : program, home));
            (bareFirst ? window : reference)
                .Add(TimeStartup(display, bareFirst ? program : bare, home));
        }
        std::printf("from the start of the program to its window mapped and first drawn on %s, "
                    "median, least and most of %d runs, ms\n",
                    std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "the display", runs);
        std::printf("%-16s | %7s %7s %7s | %7s %7s %7s | %2s\n", "program", "mapped", "least",
                    "most", "drawn", "least", "most", "n");
        reference.Print("bare Qt window");
        window.Print("testdiskspeed");
        // A median of 0 means no samples, so the ratio is then printed as 0 instead of dividing.
        // Medians of 150 and 120 ms give 1.25.
        const double bareDrawn = Median(reference.drawn);
        std::printf("%-16s | %7.2f %15s | %7.2f\n", "ratio",
                    Median(reference.mapped) > 0 ? Median(window.mapped) / Median(reference.mapped)
                                                 : 0,
                    "", bareDrawn > 0 ? Median(window.drawn) / bareDrawn : 0);
    } catch (const std::exception& error) {
        std::printf("no start-up times: %s\n", error.what());
    }
    std::error_code ignored;
    // The error_code form reports a failed removal without throwing.
    std::filesystem::remove_all(home, ignored);
}
