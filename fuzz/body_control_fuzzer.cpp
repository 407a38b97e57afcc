// Drives the real body control, on Qt's offscreen platform, through a script
// made from the input: a starting body of any bytes, then up to 64 steps of
// keys, typing, the mouse and the wheel, resizes, pastes, read-only and word
// wrap switched, input method events and a screen reader's calls. After each
// step the control's bytes are held against a plain byte-string model (see
// body_control_driver.h and body_control_checks.h); at the end every step is
// undone and redone.

#include "body_control_driver.h"
#include "body_control_steps.h"
#include "fuzz_target.h"
#include "offscreen_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TControlScript script = ReadControlScript({reinterpret_cast<const char*>(data), size});
  TControlDriver driver(OffscreenWindow(), script);
  for (const TStep& step : script.steps) {
    driver.Run(step);
  }
  driver.Finish();
  return 0;
}
