// The screen-wide watch of the benchmarks' X clients.

#include "common/first_window_watch.h"

#include <stdexcept>

// Opens an X connection, asks for the root's substructure events and raw damage rectangles, and
// sorts the events its caller reads from that connection. Handle first waits for a window to be
// mapped and records it; from then on it compares damage with that window's rectangle, which
// configure events keep current. Events must be handed over in the order they arrive, because
// damage seen before the mapping is dropped.
TFirstWindowWatch::TFirstWindowWatch() {
  int screenNumber = 0;
  connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    throw std::runtime_error("cannot open the X display");
  }
  root = ScreenAt(connection, screenNumber)->root;
  damageEvent = DamageFirstEvent(connection);
  uint32_t eventMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &eventMask);
  screenDamage = xcb_generate_id(connection);
  xcb_damage_create(connection, screenDamage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  // A round trip makes sure the server has both in force before the command starts.
  RoundTrip(connection);
}

TFirstWindowWatch::~TFirstWindowWatch() {
  xcb_disconnect(connection);
}

TFirstWindowWatch::TSeen TFirstWindowWatch::Handle(const xcb_generic_event_t& event) {
  // The top bit only marks events sent by another client through SendEvent, so it is masked off
  // before comparing codes.
  const uint8_t type = event.response_type & 0x7f;
  if (type == XCB_MAP_NOTIFY) {
    const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
    // Only the first match is kept. Override-redirect windows, typically menus and tooltips, do
    // not count as the command's window.
    if (window != XCB_NONE || map.override_redirect || map.event != root) {
      return TSeen::Nothing;
    }
    window = map.window;
    area = WindowArea(connection, map.window);
    return TSeen::Mapped;
  }
  if (type == XCB_CONFIGURE_NOTIFY) {
    const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
    if (configure.window == window) {
      // The border lies on both sides, so it counts twice, as in WindowArea: a width of 300 with a
      // border of 1 gives 302.
      const int border = 2 * configure.border_width;
      area = {configure.x, configure.y, configure.width + border, configure.height + border};
    }
    return TSeen::Nothing;
  }
  // The server assigns extension event codes at run time, hence the sum with the base and not a
  // constant case.
  if (type != damageEvent + XCB_DAMAGE_NOTIFY || window == XCB_NONE) {
    return TSeen::Nothing;
  }
  const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
  const bool inside =
      notify.damage == screenDamage &&
      area.Intersects({notify.area.x, notify.area.y, notify.area.width, notify.area.height});
  return inside ? TSeen::Drawn : TSeen::Nothing;
}

void TFirstWindowWatch::StopWatchingScreen() {
  xcb_damage_destroy(connection, screenDamage);
  // With the id cleared, damage events still queued from the old watch no longer match in Handle.
  screenDamage = 0;
}
