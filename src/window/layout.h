#pragma once
// The message window's geometry as plain arithmetic: the design bounds of its
// controls and the rule that lays them out again on every resize. Every
// figure is a design pixel at a text height of 13 and is scaled by `scale`.

struct TBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct TSize {
  int width = 0;
  int height = 0;
};

// What the resize rule changes; everything else keeps its design bounds.
struct TControlLayout {
  int buttonLeft = 0;
  int buttonTop = 0;
  int fromLeft = 0;
  int destLeft = 0;
  int labelLeft = 0;
  int memoWidth = 0;
  int memoHeight = 0;
};

struct TDesign {
  TSize window;
  TSize minimum;
  TBounds label1;
  TBounds label2;
  TBounds from;
  TBounds dest;
  TBounds memo;
  TBounds button;
  int rowHeight = 0;
  int extraHeight = 0;
};

int ScalePixels(int designPixels, double scale);
TDesign ScaledDesign(double scale);

// The size the rule snaps a smaller window back to.
TSize ClampToMinimum(TSize outer, double scale);
// The controls for an outer size that is already at least the minimum.
TControlLayout LayOutControls(TSize outer, int extraHeight, double scale);

// The first activation's shift of an edge, from a draw of 0 to 99.
int PlacementShift(int draw);
