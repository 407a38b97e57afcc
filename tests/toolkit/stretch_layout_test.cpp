// The formats a stretch's layout draws its stand-ins with: one range for each
// run of neighbouring stand-ins, parted around text being composed inside a
// run, and never over the composed text or the letters.

#include <QApplication>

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
  source.style = {QApplication::font(), 400, true, Qt::gray};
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

}  // namespace
