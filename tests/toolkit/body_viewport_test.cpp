// The view over the body's layout and the layout's cache, without a widget:
// the top moves by lines, pages and pixels and to what must be seen, stays
// on its text through edits, never passes the last page's top, and finds
// the line at a height and the height of a line; and a layout
// is made once for a stretch and kept through edits elsewhere, a piece's edge
// belongs to the piece before it, and the preedit text is in the cursor's
// stretch alone.

#include <QApplication>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/body_text.h"
#include "toolkit/body/body_layout.h"
#include "toolkit/body/body_viewport.h"

namespace {

constexpr int kParagraphs = 100;
constexpr int kPageLines = 10;

std::string Paragraphs() {
  std::string text;
  for (int paragraph = 0; paragraph < kParagraphs; ++paragraph) {
    text += (paragraph > 0 ? "\r\n" : "") + std::string("line ") + std::to_string(paragraph);
  }
  return text;
}

class BodyViewport : public testing::Test {
 protected:
  void SetUp() override {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    layout.Configure(font, 400, true, Qt::gray);
    lineHeight = layout.HeightOf(layout.PlaceOf(0));
    // A little more than ten lines: the eleventh is not whole.
    view.SetHeight(lineHeight * kPageLines + lineHeight / 2);
  }

  std::size_t StartOf(int paragraph) const { return text.Paragraphs().ParagraphStart(paragraph); }
  int TopParagraph() const {
    return static_cast<int>(text.Paragraphs().ParagraphOf(view.TopPosition()));
  }

  TBodyText text{Paragraphs()};
  TBodyLayout layout{text};
  TBodyViewport view{layout, text};
  qreal lineHeight = 0;
};

TEST_F(BodyViewport, MovesByLinesAndPagesAndStopsAtTheLastPage) {
  EXPECT_EQ(view.PageLines(), kPageLines);
  view.ScrollLines(5);
  EXPECT_EQ(TopParagraph(), 5);
  view.ScrollLines(-100);
  EXPECT_EQ(TopParagraph(), 0);
  view.ScrollToEnd(true);
  EXPECT_EQ(TopParagraph(), kParagraphs - kPageLines);
  view.ScrollLines(3);
  EXPECT_EQ(TopParagraph(), kParagraphs - kPageLines) << "past the last page";
  EXPECT_EQ(view.BottomParagraph(), static_cast<std::size_t>(kParagraphs - kPageLines));
}

TEST_F(BodyViewport, PixelsScrollIntoALineAndOnToTheNext) {
  view.ScrollBy(lineHeight / 2);
  EXPECT_EQ(TopParagraph(), 0);
  EXPECT_DOUBLE_EQ(view.TopShift(), lineHeight / 2);
  view.ScrollBy(lineHeight);
  EXPECT_EQ(TopParagraph(), 1);
  EXPECT_DOUBLE_EQ(view.TopShift(), lineHeight / 2);
  view.ScrollBy(-2 * lineHeight);
  EXPECT_EQ(TopParagraph(), 0);
  EXPECT_DOUBLE_EQ(view.TopShift(), 0);
}

TEST_F(BodyViewport, RevealsALineBelowAsTheLastShownAndOneAboveAsTheFirst) {
  view.Reveal(StartOf(50));
  EXPECT_EQ(TopParagraph(), 50 - kPageLines + 1);
  view.Reveal(StartOf(45));
  EXPECT_EQ(TopParagraph(), 50 - kPageLines + 1) << "a shown line moves nothing";
  view.Reveal(StartOf(3) + 2);
  EXPECT_EQ(TopParagraph(), 3);
}

TEST_F(BodyViewport, TheTopStaysOnItsTextThroughEditsAndTheLastPageFollows) {
  view.ScrollLines(20);
  const std::size_t top = view.TopPosition();
  ASSERT_EQ(view.BottomParagraph(), static_cast<std::size_t>(kParagraphs - kPageLines));
  // Two paragraphs more before the view.
  text.Insert(StartOf(2), "new\r\nnewer\r\n");
  layout.Edited(StartOf(2), StartOf(2), 12);
  view.Edited(StartOf(2), 0, 12);
  EXPECT_EQ(view.TopPosition(), top + 12);
  EXPECT_EQ(TopParagraph(), 22);
  EXPECT_EQ(view.BottomParagraph(), static_cast<std::size_t>(kParagraphs + 2 - kPageLines));
  // An edit after the top moves it not.
  text.Insert(StartOf(40), "x");
  layout.Edited(StartOf(40), StartOf(40), 1);
  view.Edited(StartOf(40), 0, 1);
  EXPECT_EQ(view.TopPosition(), top + 12);
}

TEST_F(BodyViewport, FindsTheLineAtAHeightAndTheHeightOfALine) {
  view.ScrollLines(4);
  const auto paragraphAt = [&](qreal y) {
    return text.Paragraphs().ParagraphOf(layout.StartOf(view.PlaceAtHeight(y)));
  };
  EXPECT_EQ(paragraphAt(0), 4u);
  EXPECT_EQ(paragraphAt(2.5 * lineHeight), 6u);
  EXPECT_EQ(paragraphAt(1000 * lineHeight), static_cast<std::size_t>(kParagraphs - 1));
  const std::optional<qreal> seventh =
      view.HeightOfLine(layout.PlaceOf(StartOf(7)), 100 * lineHeight);
  ASSERT_TRUE(seventh.has_value());
  EXPECT_DOUBLE_EQ(*seventh, 3 * lineHeight);
  EXPECT_EQ(view.HeightOfLine(layout.PlaceOf(StartOf(2)), 100 * lineHeight), std::nullopt);
  EXPECT_EQ(view.HeightOfLine(layout.PlaceOf(StartOf(90)), 20 * lineHeight), 20 * lineHeight);
}

TEST_F(BodyViewport, ALayoutIsMadeOnceAndKeptThroughAnEditBeforeIt) {
  const TStretch stretch = layout.StretchAt(StartOf(60));
  layout.At(stretch);
  const std::size_t made = layout.LayoutsMade();
  layout.At(stretch);
  EXPECT_EQ(layout.LayoutsMade(), made);
  text.Insert(StartOf(1), "abc");
  layout.Edited(StartOf(1), StartOf(1), 3);
  const TStretch moved = layout.StretchAt(StartOf(60));
  EXPECT_EQ(moved.start, stretch.start + 3);
  layout.At(moved);
  EXPECT_EQ(layout.LayoutsMade(), made) << "the layout was made again after an edit before it";
}

TEST_F(BodyViewport, ThePreeditTextIsInTheCursorsStretchAlone) {
  layout.SetPreedit(StartOf(7) + 2, QStringLiteral("zz"), {});
  EXPECT_GE(layout.At(layout.StretchAt(StartOf(7))).PreeditIndex(), 0);
  EXPECT_EQ(layout.At(layout.StretchAt(StartOf(8))).PreeditIndex(), -1);
  layout.SetPreedit(StartOf(7) + 2, {}, {});
  EXPECT_EQ(layout.At(layout.StretchAt(StartOf(7))).PreeditIndex(), -1);
}

TEST(BodyLayoutPieces, APiecesEdgeBelongsToThePieceBeforeIt) {
  std::string paragraph;
  while (paragraph.size() < 4 * TBodyLayout::kPiece) {
    paragraph += "word ";
  }
  const TBodyText text(paragraph);
  TBodyLayout layout(text);
  QFont font = QApplication::font();
  font.setPixelSize(13);
  layout.Configure(font, 400, true, Qt::gray);
  const TStretch first = layout.StretchAt(0);
  ASSERT_FALSE(first.paragraphEnd);
  const TStretch second = layout.StretchAt(first.end);
  EXPECT_EQ(second.start, first.end);
  EXPECT_EQ(layout.StretchBefore(first.end), first);
  EXPECT_EQ(layout.StretchBefore(first.end + 1), second);
}

}  // namespace
