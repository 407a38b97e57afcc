// The resize rule's arithmetic at a text height of 13, where every figure is
// a design pixel.

#include <gtest/gtest.h>

#include "window/layout.h"

namespace {

// Checks the layout functions as plain arithmetic, with no window or application. Two tables run
// sizes through LayOutControls and ClampToMinimum at scale 1.0, and a last test repeats the
// figures at scale 2.0, where they must double.
struct TLayoutCase {
  const char* name;
  TSize outer;
  // Taken off the height only: 304 with 12 extra and 292 with 0 give the same button top, 237, and
  // the same memo height, 136.
  int extraHeight;
  TControlLayout expected;
};

// The expected figures follow from the outer size: button left is (width - 75) / 2 rounded down,
// so 300 gives 112 and 301 gives 113, while from left, (width - 170) / 2, stays 65 for both. Memo
// width is width - 22; button top is height - 55 - extra, as in 500 - 55 - 12 = 433.
constexpr TLayoutCase kLayoutCases[] = {
    {.name = "after a successful start-up",
     .outer = {300, 304},
     .extraHeight = 12,
     .expected = {.buttonLeft = 112,
                  .buttonTop = 237,
                  .fromLeft = 65,
                  .destLeft = 65,
                  .labelLeft = 17,
                  .memoWidth = 278,
                  .memoHeight = 136}},
    {.name = "400 wide",
     .outer = {400, 304},
     .extraHeight = 12,
     .expected = {.buttonLeft = 162,
                  .buttonTop = 237,
                  .fromLeft = 115,
                  .destLeft = 115,
                  .labelLeft = 67,
                  .memoWidth = 378,
                  .memoHeight = 136}},
    {.name = "600 x 500",
     .outer = {600, 500},
     .extraHeight = 12,
     .expected = {.buttonLeft = 262,
                  .buttonTop = 433,
                  .fromLeft = 215,
                  .destLeft = 215,
                  .labelLeft = 167,
                  .memoWidth = 578,
                  .memoHeight = 332}},
    {.name = "odd width drops the half pixel",
     .outer = {301, 292},
     .extraHeight = 0,
     .expected = {.buttonLeft = 113,
                  .buttonTop = 237,
                  .fromLeft = 65,
                  .destLeft = 65,
                  .labelLeft = 17,
                  .memoWidth = 279,
                  .memoHeight = 136}},
};

TEST(LayoutRule, PlacesControlsForOuterSize) {
  for (const TLayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    const TControlLayout got = LayOutControls(c.outer, c.extraHeight, 1.0);
    EXPECT_EQ(got.buttonLeft, c.expected.buttonLeft);
    EXPECT_EQ(got.buttonTop, c.expected.buttonTop);
    EXPECT_EQ(got.fromLeft, c.expected.fromLeft);
    EXPECT_EQ(got.destLeft, c.expected.destLeft);
    EXPECT_EQ(got.labelLeft, c.expected.labelLeft);
    EXPECT_EQ(got.memoWidth, c.expected.memoWidth);
    EXPECT_EQ(got.memoHeight, c.expected.memoHeight);
  }
}

struct TClampCase {
  TSize outer;
  TSize expected;
};

// Width and height are raised separately to at least 300 and 285: 299 x 400 becomes 300 x 400, and
// a size exactly at the minimum stays as it is.
constexpr TClampCase kClampCases[] = {
    {.outer = {200, 100}, .expected = {300, 285}},
    {.outer = {299, 400}, .expected = {300, 400}},
    {.outer = {500, 284}, .expected = {500, 285}},
    {.outer = {300, 285}, .expected = {300, 285}},
};

TEST(LayoutRule, SnapsBackToTheMinimumSize) {
  for (const TClampCase& c : kClampCases) {
    const TSize got = ClampToMinimum(c.outer, 1.0);
    EXPECT_EQ(got.width, c.expected.width) << c.outer.width << "x" << c.outer.height;
    EXPECT_EQ(got.height, c.expected.height) << c.outer.width << "x" << c.outer.height;
  }
}

TEST(LayoutRule, ScalesEveryDesignFigureWithTheFont) {
  const TDesign design = ScaledDesign(2.0);
  EXPECT_EQ(design.window.width, 600);
  EXPECT_EQ(design.window.height, 584);
  EXPECT_EQ(design.extraHeight, 24);
  // The outer height is the doubled window height plus the doubled extra, 584 + 24 = 608. The
  // margins double too: 55 below the button's top becomes 110, and 22 beside the memo becomes 44,
  // leaving 556.
  const TControlLayout doubled = LayOutControls({600, 608}, 24, 2.0);
  EXPECT_EQ(doubled.buttonTop, 608 - 110 - 24);
  EXPECT_EQ(doubled.memoWidth, 556);
}

}  // namespace
