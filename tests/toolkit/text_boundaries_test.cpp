// The break test of the toolkit's text engine answers as QTextBoundaryFinder
// does over the window's text: for every range of a window, the last place a
// line may break and the last place a cluster starts, in runs of ASCII
// letters and digits, which it reads without a finder, and around them.

#include "toolkit/body/text_boundaries.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"

namespace {

struct TWindowCase {
  const char* name;
  std::string bytes;
};

const TWindowCase kWindows[] = {
    {"letters_and_digits", "Pleasefindthe2ndquarterfigures0123456789below"},
    {"words", "find the figures for the second quarter below"},
    {"a_combining_mark_after_a_letter", "quarterbe\xCC\x81low and more"},
    {"punctuation_between_letters", "a-b.c,d/e:f;g(h)i!j?k'l\"m"},
    {"numbers_with_signs", "$12.50 and 30% or +7 #4"},
    {"letters_before_cjk", "abc\xE6\x95\xB0\xE5\xAD\x97xyz"},
    {"letters_after_a_no_break_space",
     "ab\xC2\xA0"
     "cdef"},
    {"letters_around_a_zero_width_joiner",
     "abc\xE2\x80\x8D"
     "def"},
    {"letters_around_a_tab", "abc\tdef"},
};

// The oracle: the finder over the window's text, which here is its UTF-8
// decoded, no window holding a stand-in.
std::size_t Last(const std::string& bytes, std::size_t lower, std::size_t position, bool line) {
  for (std::size_t at = position; at > lower; --at) {
    if ((static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) {
      continue;
    }
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const auto index = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(at)).size();
    QTextBoundaryFinder cluster(QTextBoundaryFinder::Grapheme, text);
    cluster.setPosition(index);
    QTextBoundaryFinder lineBreak(QTextBoundaryFinder::Line, text);
    lineBreak.setPosition(index);
    if (cluster.isAtBoundary() && (!line || lineBreak.isAtBoundary())) {
      return at;
    }
  }
  return lower;
}

class TextBoundaries : public testing::TestWithParam<TWindowCase> {};

TEST_P(TextBoundaries, AnswerAsTheFinderDoesForEveryRange) {
  const std::string& bytes = GetParam().bytes;
  const TTextWindow window{bytes, true, true};
  const TTextBoundaries boundaries;
  const auto starts = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80;
  };
  // The questions are asked at characters' starts.
  for (std::size_t position = 1; position < bytes.size(); ++position) {
    for (std::size_t lower = 0; lower < position; ++lower) {
      if (!starts(position) || !starts(lower)) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << "(" << lower << ", " << position << "]");
      EXPECT_EQ(boundaries.LastLineBreak(window, lower, position),
                Last(bytes, lower, position, true));
      EXPECT_EQ(boundaries.LastClusterStart(window, lower, position),
                Last(bytes, lower, position, false));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, TextBoundaries, testing::ValuesIn(kWindows), TCaseName());

}  // namespace
