// A connection that watches the whole screen from before a command starts, so that no
// drawing can slip past between the window's creation and a watch on the window itself,
// and follows the command's window: the first new top-level window under the root.

#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>

#include "common/xcb_support.h"

class TFirstWindowWatch {
 public:
  enum class TSeen { Nothing, Mapped, Drawn };

  TFirstWindowWatch();
  ~TFirstWindowWatch();
  TFirstWindowWatch(const TFirstWindowWatch&) = delete;
  TFirstWindowWatch& operator=(const TFirstWindowWatch&) = delete;

  // What the event tells of the window: its mapping, or a drawing inside it.
  TSeen Handle(const xcb_generic_event_t& event);
  // Ends the screen-wide watch, once the window has a watch of its own.
  void StopWatchingScreen();

  xcb_connection_t* Connection() const { return connection; }
  xcb_window_t Root() const { return root; }
  uint8_t DamageEvent() const { return damageEvent; }
  xcb_window_t Window() const { return window; }

 private:
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  uint8_t damageEvent = 0;
  xcb_damage_damage_t screenDamage = 0;
  xcb_window_t window = XCB_NONE;  // once mapped
  TRectangle area;
};
