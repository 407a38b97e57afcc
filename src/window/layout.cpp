// Design bounds and the resize rule of the message window. The constants are
// the window's design pixels; ScalePixels keeps them exact at scale 1.

#include "window/layout.h"

#include <cmath>

namespace {

// The gaps that the rule keeps between the window's outer edges and the
// controls that follow them.
constexpr int kButtonFromBottom = 55;
constexpr int kMemoWidthMargin = 22;
constexpr int kMemoHeightMargin = 156;
constexpr int kLabelBeforeEdit = 48;
constexpr int kShiftCentre = 50;

// Each field is rounded on its own, so edges can shift by a pixel: at scale 1.5, top 5 and height
// 21 become 8 and 32, ending at 40, while 26 scaled is 39.
TBounds ScaleBounds(TBounds design, double scale) {
  return {ScalePixels(design.left, scale), ScalePixels(design.top, scale),
          ScalePixels(design.width, scale), ScalePixels(design.height, scale)};
}

int Centred(int outerWidth, int width) {
  // An odd spare pixel goes to the right: width 170 in 301 starts at 65 and leaves 66.
  return (outerWidth - width) / 2;
}

}  // namespace

int ScalePixels(int designPixels, double scale) {
  // Rounds halves away from zero: 13 at scale 1.5 is 19.5 and gives 20.
  return static_cast<int>(std::lround(designPixels * scale));
}

TDesign ScaledDesign(double scale) {
  const auto s = [scale](int pixels) { return ScalePixels(pixels, scale); };
  return {
      .window = {s(300), s(292)},
      .minimum = {s(300), s(285)},
      .label1 = ScaleBounds({16, 8, 32, 13}, scale),
      .label2 = ScaleBounds({16, 32, 32, 13}, scale),
      .from = ScaleBounds({64, 5, 170, 21}, scale),
      .dest = ScaleBounds({64, 32, 170, 57}, scale),
      .memo = ScaleBounds({2, 96, 288, 129}, scale),
      .button = ScaleBounds({110, 230, 75, 25}, scale),
      .rowHeight = s(13),
      .extraHeight = s(12),
  };
}

TSize ClampToMinimum(TSize outer, double scale) {
  // The minimum is scaled, so outer must be in scaled pixels too. At scale 1, 280 by 400 becomes
  // 300 by 400.
  const TSize minimum = ScaledDesign(scale).minimum;
  return {outer.width < minimum.width ? minimum.width : outer.width,
          outer.height < minimum.height ? minimum.height : outer.height};
}

// Both outer and extraHeight are taken as already scaled; only the margins are scaled here. For
// 300 by 292 at scale 1 with extraHeight 12, the button's top is 292 - 55 - 12 = 225 and the
// memo's height 292 - 156 - 12 = 124.
TControlLayout LayOutControls(TSize outer, int extraHeight, double scale) {
  const TDesign design = ScaledDesign(scale);
  const auto s = [scale](int pixels) { return ScalePixels(pixels, scale); };
  const int fromLeft = Centred(outer.width, design.from.width);
  return {
      .buttonLeft = Centred(outer.width, design.button.width),
      .buttonTop = outer.height - s(kButtonFromBottom) - extraHeight,
      .fromLeft = fromLeft,
      .destLeft = Centred(outer.width, design.dest.width),
      .labelLeft = fromLeft - s(kLabelBeforeEdit),
      .memoWidth = outer.width - s(kMemoWidthMargin),
      .memoHeight = outer.height - s(kMemoHeightMargin) - extraHeight,
  };
}

int PlacementShift(int draw) {
  // A draw of 50 means no shift, and 0 gives -50.
  return draw - kShiftCentre;
}
