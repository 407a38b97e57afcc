#pragma once
// The font families the stand-ins are drawn from. A character the body's font
// lacks sends Qt's text engine through its list of fallback fonts, asking
// each in turn whether it has the character, for every such character of
// every layout: in a run of stand-ins that search was most of a key's time.
// Naming the font Qt falls back to after the body's own makes it the first
// asked, and draws the same glyphs.

#include <QFont>
#include <QStringList>

// The body font's families, then those Qt draws the stand-ins from that are
// not among them, in the order the stand-ins first need them.
QStringList StandInFamilies(const QFont& font);
