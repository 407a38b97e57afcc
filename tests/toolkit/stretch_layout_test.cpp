// The formats a stretch's layout draws its stand-ins with: one range for each
// run of neighbouring stand-ins, parted around text being composed inside a
// run, and never over the composed text or the letters; and the fonts they
// name, which draw the glyphs Qt's own fallback would.

#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "case_name.h"
#include "toolkit/body/stretch_layout.h"

namespace {

struct TFormatCase {
  const char* name;
  std::string bytes;
  // Where text is composed, as a byte offset, or -1.
  int preedit;
  // The layout's indexes that stand-ins' formats cover.
  std::set<int> standIns;
};

const TFormatCase kFormatCases[] = {
    {"a_run_of_every_kind",
     "a\n\r\xE2\x80\xA8\xE2\x80\xA9\xED\xB2\x80"
     "b",
     -1,
     {1, 2, 3, 4, 5}},
    {"runs_between_letters", "\r\rab\n", -1, {0, 1, 4}},
    {"composing_inside_a_run", "a\r\rb", 2, {1, 4}},
    {"composing_before_a_run", "a\r\rb", 1, {3, 4}},
    {"composing_after_a_run", "a\r\rb", 3, {1, 2}},
};

class StretchFormats : public testing::TestWithParam<TFormatCase> {};

TEST_P(StretchFormats, StandInsAndOnlyThemTakeTheirColour) {
  TSegmentSource source;
  source.style = {QApplication::font(), 400, true, Qt::gray, 1024, {}};
  TPreedit preedit;
  if (GetParam().preedit >= 0) {
    preedit = {GetParam().preedit, QStringLiteral("xy"), {}};
  }
  const auto laid = LayStretch(GetParam().bytes, preedit, source);
  TStretchLayout stretch({0, GetParam().bytes.size()}, laid, source);
  ASSERT_EQ(stretch.LineCount(), 1);
  std::set<int> covered;
  for (const QTextLayout::FormatRange& format : laid->segments.front().layout->formats()) {
    if (format.format.foreground().color() != QColor(Qt::gray)) {
      continue;
    }
    for (int index = format.start; index < format.start + format.length; ++index) {
      EXPECT_TRUE(covered.insert(index).second) << "two formats over " << index;
    }
  }
  EXPECT_EQ(covered, GetParam().standIns);
}

INSTANTIATE_TEST_SUITE_P(Texts, StretchFormats, testing::ValuesIn(kFormatCases), TCaseName());

struct TGlyphsCase {
  const char* name;
  std::string bytes;
  // The body's font, or null for the application's; the tests' fonts have
  // no glyph for a lone CR or LF, and this one none for an escape either.
  const char* family;
};

constexpr const char* kWithoutEscapes = "DejaVu Math TeX Gyre";

const TGlyphsCase kGlyphsCases[] = {
    {"every_kind_between_latin_letters",
     "a\n\r\xE2\x80\xA8\xE2\x80\xA9\xED\xB2\x80"
     "b\n\nc",
     nullptr},
    {"every_kind_in_a_font_without_some",
     "a\n\r\xE2\x80\xA8\xE2\x80\xA9\xED\xB2\x80"
     "b\xED\xB3\xBF\xED\xB2\x81"
     "c",
     kWithoutEscapes},
    {"inside_hebrew", "\xD7\xA9\xD7\x9C\n\r\xD7\x95\xED\xB2\x80\xD7\x9D", kWithoutEscapes},
    {"inside_arabic", "\xD8\xA7\xD9\x84\n\xD8\xB9\xED\xB2\x80\xD8\xB1", kWithoutEscapes},
    {"inside_cjk", "\xE6\x95\xB0\n\xE5\xAD\x97\xED\xB3\xBF", nullptr},
};

// What a glyph run draws: the font, the glyphs and where.
struct TDrawnRun {
  QString family;
  QList<quint32> glyphs;
  QList<QPointF> positions;

  bool operator==(const TDrawnRun&) const = default;
};

std::vector<TDrawnRun> Drawn(const QTextLayout& layout) {
  std::vector<TDrawnRun> runs;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    runs.push_back({run.rawFont().familyName(), run.glyphIndexes(), run.positions()});
  }
  return runs;
}

class StandInGlyphs : public testing::TestWithParam<TGlyphsCase> {};

TEST_P(StandInGlyphs, AreThoseOfQtsOwnFallback) {
  QFont font = QApplication::font();
  if (GetParam().family != nullptr) {
    font.setFamily(QString::fromLatin1(GetParam().family));
  }
  TSegmentSource source;
  source.style = {font, 400, true, Qt::gray, 1024, {}};
  const auto laid = LayStretch(GetParam().bytes, {}, source);
  TStretchLayout stretch({0, GetParam().bytes.size()}, laid, source);
  ASSERT_EQ(stretch.LineCount(), 1);
  const QTextLayout& ours = *laid->segments.front().layout;

  QTextLayout fallback(laid->display.text, font);
  QList<QTextLayout::FormatRange> inkOnly = ours.formats();
  for (QTextLayout::FormatRange& range : inkOnly) {
    range.format = QTextCharFormat();
    range.format.setForeground(QColor(Qt::gray));
  }
  fallback.setFormats(inkOnly);
  fallback.setTextOption(ours.textOption());
  fallback.beginLayout();
  QTextLine line = fallback.createLine();
  line.setLeadingIncluded(true);
  line.setLineWidth(400);
  fallback.endLayout();

  EXPECT_EQ(Drawn(ours), Drawn(fallback));
  EXPECT_EQ(ours.lineAt(0).height(), line.height());
  EXPECT_EQ(ours.lineAt(0).ascent(), line.ascent());
}

INSTANTIATE_TEST_SUITE_P(Texts, StandInGlyphs, testing::ValuesIn(kGlyphsCases), TCaseName());

}  // namespace
