// The screen lines of paragraphs longer than a layout piece, against one
// QTextLayout of the whole paragraph with the same font and width: a piece
// starts only where that layout could start a line, pieces are long enough
// for a screen to hold at most one start of one, and a screen line starts
// nowhere else than where the whole layout could start one. A paragraph up
// to a piece long has exactly the whole layout's lines.

#include <QApplication>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "text/body_text.h"
#include "toolkit/body/body_layout.h"
#include "toolkit/body/display_text.h"

namespace {

struct TScriptCase {
  const char* name;
  // A stretch of text that is repeated, with a counter between, to a paragraph.
  const char* text;
  // Whether the text has places where a line may break; where it has none,
  // lines break between clusters.
  bool breaks = true;
};

const TScriptCase kScripts[] = {
    {.name = "latin", .text = "Sed ut perspiciatis unde omnis iste natus error sit voluptatem "},
    {.name = "combining_accents",
     .text = "cafe\u0301 re\u0301sume\u0301 nai\u0308ve e\u0301le\u0300ve "},
    {.name = "arabic", .text = "مرحبا بالعالم الجميل اليوم في المدينة "},
    {.name = "hebrew_with_digits", .text = "שלום עולם 123 יפה מאוד abc "},
    {.name = "thai", .text = "ภาษาไทยเป็นภาษาที่ไม่มีการเว้นวรรคระหว่างคำ"},
    {.name = "devanagari", .text = "हिन्दी भाषा में लिखा गया वाक्य "},
    {.name = "cjk", .text = "中文文本没有空格但是每个字之间都可以换行。"},
    {.name = "emoji",
     .text = "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1F8\U0001F1EA ok "},
    {.name = "letters_with_accents_and_no_space",
     .text = "xe\u0301xe\u0300\u0301y",
     .breaks = false},
};

// A paragraph of about size bytes: the case's text again and again.
std::string Paragraph(const char* text, std::size_t size) {
  std::string paragraph;
  for (int round = 0; paragraph.size() < size; ++round) {
    paragraph += text;
    if (round % 7 == 0) {
      paragraph += std::to_string(round);
    }
  }
  return paragraph;
}

QFont TestFont() {
  QFont font = QApplication::font();
  font.setPixelSize(13);
  return font;
}

std::vector<std::size_t> WholeLineStarts(const TDisplayText& display, qreal width) {
  QTextLayout whole(display.text, TestFont());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setUseDesignMetrics(false);
  whole.setTextOption(option);
  std::vector<std::size_t> starts;
  whole.beginLayout();
  for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    starts.push_back(display.ByteOfUnit(line.textStart()));
  }
  whole.endLayout();
  return starts;
}

// The places of the whole paragraph where a line could start: both a line
// break and a cluster's start, or any cluster's start without line breaks.
std::set<std::size_t> LineStartsAllowed(const TDisplayText& display, bool breaks) {
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, display.text);
  QTextBoundaryFinder lines(QTextBoundaryFinder::Line, display.text);
  std::set<std::size_t> allowed;
  for (int index = 0; index <= display.text.size(); ++index) {
    clusters.setPosition(index);
    lines.setPosition(index);
    if (clusters.isAtBoundary() && (!breaks || lines.isAtBoundary())) {
      allowed.insert(display.ByteOfUnit(index));
    }
  }
  return allowed;
}

struct TScreenLines {
  std::vector<std::size_t> starts;
  std::vector<std::size_t> pieceStarts;
};

TScreenLines ScreenLines(TBodyLayout& layout) {
  TScreenLines lines;
  TLinePlace place = layout.PlaceOf(0);
  do {
    lines.starts.push_back(layout.StartOf(place));
    if (place.line == 0) {
      lines.pieceStarts.push_back(place.stretch.start);
    }
  } while (layout.NextLine(place));
  return lines;
}

class BodyPieces : public testing::TestWithParam<TScriptCase> {};

TEST_P(BodyPieces, ALongParagraphsLinesStartWhereTheWholeLayoutsCould) {
  const std::string paragraph = Paragraph(GetParam().text, 5 * TBodyLayout::kPiece);
  const TDisplayText display = ScreenText(paragraph);
  const std::set<std::size_t> allowed = LineStartsAllowed(display, GetParam().breaks);
  for (const qreal width : {120.0, 400.0, 1000.0}) {
    SCOPED_TRACE(width);
    const TBodyText body(paragraph);
    TBodyLayout layout(body);
    layout.Configure(TestFont(), width, true, Qt::gray);
    const TScreenLines lines = ScreenLines(layout);
    ASSERT_GT(lines.pieceStarts.size(), 2u);
    for (std::size_t piece = 1; piece < lines.pieceStarts.size(); ++piece) {
      EXPECT_GE(lines.pieceStarts[piece] - lines.pieceStarts[piece - 1], TPieceCuts::kLeast);
    }
    for (const std::size_t start : lines.starts) {
      ASSERT_TRUE(allowed.count(start)) << "a screen line starts at " << start << ": "
                                        << paragraph.substr(start > 8 ? start - 8 : 0, 16);
    }
    // Each piece start ends the line before it early at most once.
    const std::size_t whole = WholeLineStarts(display, width).size();
    EXPECT_LE(lines.starts.size(), whole + lines.pieceStarts.size() - 1);
  }
}

TEST_P(BodyPieces, AParagraphUpToAPieceLongHasTheWholeLayoutsLines) {
  std::string paragraph = Paragraph(GetParam().text, TBodyLayout::kPiece + 4);
  std::size_t length = TBodyLayout::kPiece;
  while ((static_cast<unsigned char>(paragraph[length]) & 0xC0) == 0x80) {
    --length;
  }
  paragraph.resize(length);
  const TDisplayText display = ScreenText(paragraph);
  for (const qreal width : {120.0, 700.0}) {
    const TBodyText body(paragraph);
    TBodyLayout layout(body);
    layout.Configure(TestFont(), width, true, Qt::gray);
    EXPECT_EQ(ScreenLines(layout).starts, WholeLineStarts(display, width)) << width;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, BodyPieces, testing::ValuesIn(kScripts), TCaseName());

}  // namespace
