// The screen lines of paragraphs longer than a layout piece, against one
// QTextLayout of the whole paragraph with the same font and width: a piece
// starts only where that layout could start a line, pieces are long enough
// for a screen to hold at most one start of one, and a screen line starts
// nowhere else than where the whole layout could start one. A paragraph up
// to a piece long has exactly the whole layout's lines, though it is laid
// out in segments: after edits anywhere in it as well, and its cursor stops
// are the whole layout's across the segments' edges.

#include <QApplication>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>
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

// A paragraph of the case's text a piece long, cut to a character's start.
std::string PieceLongParagraph(const char* text) {
  std::string paragraph = Paragraph(text, TBodyLayout::kPiece + 4);
  std::size_t length = TBodyLayout::kPiece;
  while ((static_cast<unsigned char>(paragraph[length]) & 0xC0) == 0x80) {
    --length;
  }
  paragraph.resize(length);
  return paragraph;
}

// A paragraph of the case's text of about units UTF-16 units. Qt's text
// engine shapes at most 4096 units as one run, which may part a cluster at
// its end, and its whole layout of a longer text would then be no reference
// for the screen lines after that point.
std::string ParagraphOfUnits(const char* text, int units) {
  std::string paragraph = PieceLongParagraph(text);
  const TDisplayText display = ScreenText(paragraph);
  if (display.text.size() > units) {
    paragraph.resize(display.ByteOfUnit(units));
  }
  return paragraph;
}

// The start of the character at or before position.
std::size_t CharacterStart(const std::string& text, std::size_t position) {
  while (position > 0 && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80) {
    --position;
  }
  return position;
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
  const std::string paragraph = PieceLongParagraph(GetParam().text);
  const TDisplayText display = ScreenText(paragraph);
  for (const qreal width : {120.0, 700.0}) {
    const TBodyText body(paragraph);
    TBodyLayout layout(body);
    layout.Configure(TestFont(), width, true, Qt::gray);
    EXPECT_EQ(ScreenLines(layout).starts, WholeLineStarts(display, width)) << width;
  }
}

struct TEdit {
  // Where, as a share of the paragraph, what it erases and what it inserts.
  double at;
  std::size_t erased;
  const char* inserted;
};

// Typing at the start moves every line after it, a word or a space inserted
// or taken out in the middle moves some; near the segments' edges (a segment
// lays out about a kilobyte) an edit changes where the next one starts.
const TEdit kEdits[] = {
    {0.0, 0, "x"},   {0.0, 0, "x"},        {0.0, 0, "word "}, {0.5, 0, " "},
    {0.5, 1, ""},    {0.12, 0, "longer "}, {0.125, 3, ""},    {0.25, 0, "é"},
    {0.26, 2, "ab"}, {0.9, 0, " end"},     {1.0, 0, " tail"}, {0.0, 1, ""},
    {0.375, 8, ""},  {0.38, 0, "  "},      {0.6, 0, "ש"},     {0.13, 0, "x y z "},
};

TEST_P(BodyPieces, AnEditedParagraphHasTheWholeLayoutsLinesOfItsNewText) {
  for (const qreal width : {120.0, 700.0}) {
    SCOPED_TRACE(width);
    std::string text = ParagraphOfUnits(GetParam().text, 4000);
    TBodyText body(text);
    TBodyLayout layout(body);
    layout.Configure(TestFont(), width, true, Qt::gray);
    ScreenLines(layout);
    for (std::size_t step = 0; step < std::size(kEdits); ++step) {
      const TEdit& edit = kEdits[step];
      const std::size_t from = CharacterStart(
          text, static_cast<std::size_t>(edit.at * static_cast<double>(text.size())));
      const std::size_t to = CharacterStart(text, std::min(from + edit.erased, text.size()));
      const std::string inserted = edit.inserted;
      body.Erase(from, to - from);
      body.Insert(from, inserted);
      text.replace(from, to - from, inserted);
      layout.Edited(from, to, inserted.size());
      const std::vector<std::size_t> got = ScreenLines(layout).starts;
      const std::vector<std::size_t> want = WholeLineStarts(ScreenText(text), width);
      std::size_t differ = 0;
      while (differ < std::min(got.size(), want.size()) && got[differ] == want[differ]) {
        ++differ;
      }
      ASSERT_EQ(got, want) << "after edit " << step + 1 << ", from line " << differ << " at "
                           << (differ < got.size() ? got[differ] : 0) << " against "
                           << (differ < want.size() ? want[differ] : 0);
    }
  }
}

std::unique_ptr<QTextLayout> WholeLayout(const TDisplayText& display) {
  auto whole = std::make_unique<QTextLayout>(display.text, TestFont());
  whole->beginLayout();
  whole->createLine();
  whole->endLayout();
  return whole;
}

TEST_P(BodyPieces, CursorStopsAreTheWholeLayoutsAcrossSegments) {
  const std::string text = PieceLongParagraph(GetParam().text);
  const TDisplayText display = ScreenText(text);
  const std::unique_ptr<QTextLayout> whole = WholeLayout(display);
  const TBodyText body(text);
  TBodyLayout layout(body);
  layout.Configure(TestFont(), 120, true, Qt::gray);
  const TStretchLayout& laid = layout.At(layout.StretchAt(0));
  ASSERT_EQ(laid.stretch.end, text.size());
  laid.LineCount();
  ASSERT_GT(laid.Laid()->segments.size(), 2u) << "the paragraph is laid out in segments";
  for (const QTextLayout::CursorMode mode : {QTextLayout::SkipCharacters, QTextLayout::SkipWords}) {
    SCOPED_TRACE(mode);
    for (std::size_t position = 0; position < text.size();) {
      const int unit = display.UnitOfByte(position);
      const std::size_t next = display.ByteOfUnit(whole->nextCursorPosition(unit, mode));
      ASSERT_EQ(laid.NextStop(position, mode), next) << "from " << position;
      ASSERT_EQ(laid.PreviousStop(next, mode),
                display.ByteOfUnit(whole->previousCursorPosition(display.UnitOfByte(next), mode)))
          << "back from " << next;
      position = next;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, BodyPieces, testing::ValuesIn(kScripts), TCaseName());

}  // namespace
