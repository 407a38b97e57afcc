// The X helpers that the benchmarks' clients share; each raises std::runtime_error when
// the server lacks what a measurement needs.

#include "common/xcb_support.h"

#include <xcb/damage.h>

#include <stdexcept>

// Wraps small X queries for the clients. ScreenAt only walks the setup data the connection already
// holds, and its result belongs to that connection; the others wait for a server reply, which
// TReply frees. A missing extension or answer makes DamageFirstEvent throw, while WindowArea
// reports a failed query as an empty rectangle, since a window may vanish at any moment.
xcb_screen_t* ScreenAt(xcb_connection_t* connection, int number) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (; screens.rem > 0 && number > 0; --number) {
    xcb_screen_next(&screens);
  }
  return screens.data;
}

uint8_t DamageFirstEvent(xcb_connection_t* connection) {
  // This data is cached by the connection and must not be freed, so it is not put in a TReply.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
  if (extension == nullptr || !extension->present) {
    throw std::runtime_error("the X server has no DAMAGE extension");
  }
  // The DAMAGE protocol expects a client to negotiate the version before its other requests, so
  // this call matters even though the version numbers are not read.
  TReply<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
      connection, xcb_damage_query_version(connection, 1, 1), nullptr));
  if (!version) {
    throw std::runtime_error("the DAMAGE extension does not answer");
  }
  return extension->first_event;
}

TRectangle WindowArea(xcb_connection_t* connection, xcb_window_t window) {
  TReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) {
    return {};
  }
  const int border = 2 * geometry->border_width;
  return {geometry->x, geometry->y, geometry->width + border, geometry->height + border};
}

// The server handles one client's requests in order, so once this reply arrives the earlier ones
// have been processed. The focus itself is not used.
void RoundTrip(xcb_connection_t* connection) {
  TReply<xcb_get_input_focus_reply_t> reply(
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
