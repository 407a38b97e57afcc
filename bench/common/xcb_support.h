// Small pieces that the benchmarks' X clients share: ownership of xcb replies, window
// rectangles, the screen of a display number, the DAMAGE extension's event base and a
// round trip that makes the server act on every request sent so far.

#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

struct TFreeDeleter {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFreeDeleter>;

struct TRectangle {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool Intersects(const TRectangle& other) const {
    return left < other.left + other.width && other.left < left + width &&
           top < other.top + other.height && other.top < top + height;
  }
};

xcb_screen_t* ScreenAt(xcb_connection_t* connection, int number);

// Checks that the server offers DAMAGE 1.1 and returns the code of its first event.
uint8_t DamageFirstEvent(xcb_connection_t* connection);

// The window's outer rectangle on its parent, border included; empty once it is gone.
TRectangle WindowArea(xcb_connection_t* connection, xcb_window_t window);

void RoundTrip(xcb_connection_t* connection);
