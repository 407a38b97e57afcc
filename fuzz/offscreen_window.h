#pragma once
// The one Qt application of a fuzz target that drives a control, made on the
// first input and kept for the whole run, on Qt's offscreen platform with the
// tests' own fonts, so that what is laid out is the same on every machine.
// Its window stays shown and active, so that a control in it has the focus.

class QWidget;

QWidget& OffscreenWindow();
