// Measures, from outside, how long a command takes to put its window on the screen: from
// the launch until its first top-level window is mapped and the X server has seen
// something drawn inside it. Prints both times and the command's peak memory, then ends it.
// Meant for a private X server without a window manager, where the command's window is
// the only new one. Usage: bench_wait_paint [--timeout SECONDS] [--] command [argument...]

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "common/child_process.h"
#include "common/command_options.h"
#include "common/xcb_support.h"

namespace {

using TClock = std::chrono::steady_clock;

struct TOptions {
  double timeoutSeconds = 60;
  char** command = nullptr;
};

struct TResult {
  double mappedMs = 0;
  double paintedMs = 0;
  long maxRssKb = 0;
};

TOptions ParseOptions(int argc, char** argv) {
  const TCommandOptions parsed = ParseCommandOptions(argc, argv, {"--timeout"});
  return {.timeoutSeconds = parsed.Number("--timeout", 60), .command = parsed.command};
}

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Watches the whole screen from before the launch, so that no drawing can slip past
// between the window's creation and the watch being set up.
class TScreenWatch {
 public:
  TScreenWatch() {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
      throw std::runtime_error("cannot open the X display");
    }
    root = ScreenAt(connection, screenNumber)->root;
    damageEvent = DamageFirstEvent(connection);
    uint32_t eventMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &eventMask);
    damage = xcb_generate_id(connection);
    xcb_damage_create(connection, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // A round trip makes sure the server has both in force before the command starts.
    RoundTrip(connection);
  }
  ~TScreenWatch() { xcb_disconnect(connection); }
  TScreenWatch(const TScreenWatch&) = delete;
  TScreenWatch& operator=(const TScreenWatch&) = delete;

  int FileDescriptor() const { return xcb_get_file_descriptor(connection); }
  bool Broken() const { return xcb_connection_has_error(connection) != 0; }

  // Handles every queued event; true once the first new window is mapped and drawn in.
  bool HandleEvents(TClock::time_point launch, TResult& result) {
    while (TReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
      if (HandleEvent(*event, launch, result)) {
        return true;
      }
    }
    return false;
  }

 private:
  bool HandleEvent(const xcb_generic_event_t& event, TClock::time_point launch, TResult& result) {
    const uint8_t type = event.response_type & 0x7f;
    if (type == XCB_MAP_NOTIFY) {
      const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
      if (window == XCB_NONE && !map.override_redirect && map.event == root) {
        window = map.window;
        area = WindowArea(connection, map.window);
        result.mappedMs = MillisecondsSince(launch);
      }
      return false;
    }
    if (type == XCB_CONFIGURE_NOTIFY) {
      const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (configure.window == window) {
        const int border = 2 * configure.border_width;
        area = {configure.x, configure.y, configure.width + border, configure.height + border};
      }
      return false;
    }
    if (type == damageEvent + XCB_DAMAGE_NOTIFY && window != XCB_NONE) {
      const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
      if (area.Intersects({notify.area.x, notify.area.y, notify.area.width, notify.area.height})) {
        result.paintedMs = MillisecondsSince(launch);
        return true;
      }
    }
    return false;
  }

  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_damage_damage_t damage = 0;
  uint8_t damageEvent = 0;
  xcb_window_t window = XCB_NONE;  // the first new top-level window, once mapped
  TRectangle area;
};

// Returns why the wait failed, or an empty text once the window has been drawn in.
std::string WaitForPaint(TScreenWatch& watch, pid_t child, TClock::time_point launch,
                         double timeoutSeconds, TResult& result) {
  const auto deadline = launch + std::chrono::duration<double>(timeoutSeconds);
  while (true) {
    pollfd readable{watch.FileDescriptor(), POLLIN, 0};
    poll(&readable, 1, 10);
    if (watch.HandleEvents(launch, result)) {
      return {};
    }
    if (watch.Broken()) {
      return "lost the connection to the X server";
    }
    if (ChildEnded(child)) {
      return "the command ended before its window was drawn";
    }
    if (TClock::now() > deadline) {
      return "timed out waiting for the window to be drawn";
    }
  }
}

TResult Measure(const TOptions& options) {
  TScreenWatch watch;
  TResult result;
  const TClock::time_point launch = TClock::now();
  const pid_t child = LaunchCommand(options.command);
  const std::string failure = WaitForPaint(watch, child, launch, options.timeoutSeconds, result);
  result.maxRssKb = EndChild(child);
  if (!failure.empty()) {
    throw std::runtime_error(failure);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TResult result = Measure(ParseOptions(argc, argv));
    std::printf("first_paint_ms=%.2f mapped_ms=%.2f max_rss_kb=%ld\n", result.paintedMs,
                result.mappedMs, result.maxRssKb);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_wait_paint: %s\n", error.what());
    return 1;
  }
}
