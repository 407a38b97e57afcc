// How the body looks: in the colours of its palette, dark or light, its
// stand-ins and selection included; with a caret that blinks only while the
// body has the focus; and with long lines wrapped at its width, again after
// every change of the width.

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "body_services_fixture.h"

namespace {

const QColor kBase(24, 26, 33);
const QColor kInk(250, 220, 120);
const QColor kPlaceholder(90, 200, 250);
const QColor kHighlight(60, 90, 160);

QPalette DarkPalette() {
  QPalette palette;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Base, kBase);
    palette.setColor(group, QPalette::Window, kBase);
    palette.setColor(group, QPalette::Text, kInk);
    palette.setColor(group, QPalette::PlaceholderText, kPlaceholder);
    palette.setColor(group, QPalette::Highlight, kHighlight);
    palette.setColor(group, QPalette::HighlightedText, Qt::white);
  }
  return palette;
}

// How far along the way from one colour to another a pixel is, or -1 when it
// is off that way, as a pixel of text drawn smooth on a background is.
double Blend(QColor pixel, QColor from, QColor to) {
  const int channels[3][3] = {{pixel.red(), from.red(), to.red()},
                              {pixel.green(), from.green(), to.green()},
                              {pixel.blue(), from.blue(), to.blue()}};
  int widest = 0;
  for (int channel = 1; channel < 3; ++channel) {
    if (std::abs(channels[channel][2] - channels[channel][1]) >
        std::abs(channels[widest][2] - channels[widest][1])) {
      widest = channel;
    }
  }
  const double share = double(channels[widest][0] - channels[widest][1]) /
                       (channels[widest][2] - channels[widest][1]);
  if (share < -0.02 || share > 1.02) {
    return -1;
  }
  for (const auto& channel : channels) {
    const double expected = channel[1] + share * (channel[2] - channel[1]);
    if (std::abs(channel[0] - expected) > 6) {
      return -1;
    }
  }
  return share;
}

// The pixels of the rectangle for which the test holds.
int Count(const QImage& picture, QRect area, const std::function<bool(QColor)>& test) {
  int count = 0;
  area = area.intersected(picture.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      count += test(picture.pixelColor(x, y)) ? 1 : 0;
    }
  }
  return count;
}

class BodyLook : public BodyServicesTest {
 protected:
  // The band of the line that holds the position, from its start to there.
  QRect LineUpTo(std::size_t from, std::size_t to) {
    const QRect start = View()->CursorRectAt(from).toAlignedRect();
    const QRect end = View()->CursorRectAt(to).toAlignedRect();
    return QRect(start.topLeft(), QPoint(end.left() - 1, start.bottom()));
  }

  // Waits until the picture passes the test; false when it never did.
  bool WaitForPicture(const std::function<bool(const QImage&)>& test) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
      if (test(Picture())) {
        return true;
      }
      QTest::qWait(10);
    }
    return false;
  }
};

TEST_F(BodyLook, DrawsInThePalettesColoursOnly) {
  View()->SetText("Hello world, in the dark");
  View()->setPalette(DarkPalette());
  Show();
  form->button->SetFocus();
  const QImage picture = Picture();
  EXPECT_EQ(picture.pixelColor(picture.rect().bottomRight() - QPoint(1, 1)), kBase);
  const QRect text = LineUpTo(0, 24);
  EXPECT_GT(Count(picture, text, [](QColor pixel) { return Blend(pixel, kBase, kInk) > 0.9; }), 20)
      << "no pixel in the Text colour";
  EXPECT_EQ(
      Count(picture, picture.rect(), [](QColor pixel) { return Blend(pixel, kBase, kInk) < 0; }), 0)
      << "drawn in a colour that is neither Base nor Text";
}

// A lone CR's stand-in and an escaped byte's box are drawn in the palette's
// colour for text that is not the user's.
TEST_F(BodyLook, StandInsTakeThePlaceholderColourOfThePalette) {
  View()->SetText("a\rb\xED\xB2\x80");
  Show();
  form->button->SetFocus();
  const QImage light = Picture();
  // The palette changes after the text was laid out and drawn.
  View()->setPalette(DarkPalette());
  const QImage picture = Picture();
  EXPECT_NE(picture, light);
  // The stand-in may be drawn in thin smooth lines, none of them solid.
  const auto placeholder = [](QColor pixel) { return Blend(pixel, kBase, kPlaceholder) > 0.4; };
  EXPECT_GT(Count(picture, LineUpTo(1, 2), placeholder), 5) << "the stand-in of the lone CR";
  EXPECT_GT(Count(picture, LineUpTo(3, 6), placeholder), 5) << "the escaped byte's box";
  EXPECT_EQ(Count(picture, LineUpTo(0, 1), placeholder), 0) << "the letter a";
}

TEST_F(BodyLook, TheSelectionIsDrawnInTheHighlightColour) {
  View()->SetText("Hello world");
  View()->setPalette(DarkPalette());
  Show();
  View()->SelectRange(0, 5);
  form->button->SetFocus();
  const QImage picture = Picture();
  const QRect selected = LineUpTo(0, 5);
  const auto highlight = [](QColor pixel) { return pixel == kHighlight; };
  EXPECT_GT(Count(picture, selected, highlight), selected.width() * selected.height() / 2);
  EXPECT_EQ(Count(picture, LineUpTo(6, 11), highlight), 0);
}

TEST_F(BodyLook, TheCaretBlinksOnlyWhileTheBodyHasTheFocus) {
  View()->SetText("Hello world");
  Show();
  form->button->SetFocus();
  const QImage unfocused = Picture();

  QGuiApplication::styleHints()->setCursorFlashTime(400);
  form->memo->SetFocus();
  ASSERT_TRUE(View()->hasFocus());
  const QImage caret = Picture();
  EXPECT_NE(caret, unfocused) << "no caret in the focused body";
  EXPECT_TRUE(WaitForPicture([&](const QImage& picture) { return picture == unfocused; }))
      << "the caret never went out";
  EXPECT_TRUE(WaitForPicture([&](const QImage& picture) { return picture == caret; }))
      << "the caret never came back";

  form->button->SetFocus();
  EXPECT_EQ(Picture(), unfocused) << "a caret left behind";
  for (int look = 0; look < 12; ++look) {
    QTest::qWait(50);
    ASSERT_EQ(Picture(), unfocused) << "the caret blinks without the focus";
  }
}

// The blink repaints the caret's place alone, without laying out any text:
// with the cursor far below the view, where finding its place would walk the
// lines down to it, as much as with the cursor in the view.
TEST_F(BodyLook, TheCaretsBlinkLaysOutNoText) {
  std::string text;
  for (int line = 0; line < 3000; ++line) {
    text += "line " + std::to_string(line) + "\r\n";
  }
  for (const bool cursorInView : {true, false}) {
    SCOPED_TRACE(cursorInView ? "the cursor in the view" : "the cursor below it");
    View()->SetText(text);
    Show();
    View()->SetCursorPosition(cursorInView ? 12 : text.size());
    View()->ScrollToEnd(false);
    form->button->SetFocus();
    QGuiApplication::styleHints()->setCursorFlashTime(60);
    form->memo->SetFocus();
    QTest::qWait(30);
    const std::size_t before = View()->LayoutsMade();
    QTest::qWait(400);
    EXPECT_EQ(View()->LayoutsMade(), before);
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  }
}

// Records the areas the viewport paints.
class TPaintedAreas : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
  QRegion painted;
};

// An edit repaints no less than what it changed on the screen: every pixel
// that differs between pictures before and after an edit lies where the
// view painted. Typing and erasing inside a long wrapped paragraph move words
// between its lines, at its start, in its middle and at its end, where the
// view's top falls inside the piece being edited: in one laid out whole, in
// one laid out in segments and far longer than the view, and in one of
// stand-ins of every kind that share their formats.
TEST_F(BodyLook, AnEditRepaintsAllThatItChanges) {
  const auto words = [](int count) {
    std::string paragraph;
    for (int word = 0; word < count; ++word) {
      paragraph += std::string(1 + word % 9, static_cast<char>('a' + word % 26)) + " ";
    }
    return paragraph;
  };
  std::string standIns;
  for (int round = 0; round < 60; ++round) {
    standIns += "ab\r\r\xE2\x80\xA8\xE2\x80\xA9\xED\xB2\x80\xED\xB3\xBF\n\n cd ";
  }
  for (const std::string& paragraph : {words(120), words(1200), standIns}) {
    View()->SetText(paragraph + "\r\nafter");
    Show();
    TPaintedAreas areas;
    View()->viewport()->installEventFilter(&areas);
    for (const std::size_t position :
         {std::size_t{0}, std::size_t{1030}, paragraph.size() / 2, paragraph.size() - 3}) {
      if (position >= paragraph.size()) {
        continue;
      }
      View()->SetCursorPosition(position);
      QApplication::processEvents();
      for (const Qt::Key key : {Qt::Key_X, Qt::Key_X, Qt::Key_Space, Qt::Key_X, Qt::Key_Backspace,
                                Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}) {
        const QImage before = Picture();
        areas.painted = QRegion();
        QTest::keyClick(View(), key);
        QApplication::processEvents();
        // Taking a picture paints the whole view itself.
        const QRegion painted = areas.painted;
        const QImage after = Picture();
        ASSERT_EQ(before.size(), after.size());
        for (int y = 0; y < after.height(); ++y) {
          for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y)) {
              ASSERT_TRUE(painted.contains(QPoint(x, y)))
                  << "a changed pixel at " << x << "," << y << " was not repainted, editing at "
                  << position << " of a paragraph of " << paragraph.size() << " bytes";
            }
          }
        }
      }
    }
    View()->viewport()->removeEventFilter(&areas);
  }
}

// Neighbouring stand-ins of every kind share one format: each of them is
// drawn in the placeholder colour, and the letters around them are not. (A
// lone LF comes before a lone CR, which would make a line break with it.)
TEST_F(BodyLook, EveryStandInOfARunTakesThePlaceholderColour) {
  const std::vector<std::string> standIns = {"\n",           "\r",           "\xE2\x80\xA8",
                                             "\xE2\x80\xA9", "\xED\xB2\x80", "\r"};
  std::string text = "a";
  for (const std::string& standIn : standIns) {
    text += standIn;
  }
  text += "b";
  View()->setPalette(DarkPalette());
  View()->SetText(text);
  Show();
  form->button->SetFocus();
  const QImage picture = Picture();
  const auto placeholder = [](QColor pixel) { return Blend(pixel, kBase, kPlaceholder) > 0.4; };
  std::size_t at = 1;
  for (const std::string& standIn : standIns) {
    EXPECT_GT(Count(picture, LineUpTo(at, at + standIn.size()), placeholder), 3)
        << "the stand-in at " << at;
    at += standIn.size();
  }
  EXPECT_EQ(Count(picture, LineUpTo(0, 1), placeholder), 0) << "the letter a";
  EXPECT_EQ(Count(picture, LineUpTo(at, at + 1), placeholder), 0) << "the letter b";
}

struct TEscapeRunCase {
  const char* name;
  std::string before;
  int escapes;
  std::string after;
};

// Runs of escaped bytes, left to right, right to left, right to left inside
// a left-to-right paragraph, and long enough to wrap.
const TEscapeRunCase kEscapeRuns[] = {
    {"left_to_right", "ab ", 12, " cd"},
    {"right_to_left", "\xD7\x90\xD7\x91 ", 12, " \xD7\x92"},
    {"between_hebrew_words", "ab \xD7\x90", 12, "\xD7\x91 cd"},
    {"wrapped", "ab ", 400, " cd"},
    {"after_digits_in_hebrew",
     "ab \xD7\x90"
     "12",
     12, "\xD7\x91"},
};

class EscapeRunLook : public BodyLook, public ::testing::WithParamInterface<TEscapeRunCase> {};

// Each escaped byte's box is drawn where the layout puts its stand-in: a
// border in the placeholder colour down the box's left edge, one box after
// another, whichever way the line runs. The first box of a run is left out:
// at a run's start Qt may put the cursor at the edge of the run before it,
// where that one runs the other way.
TEST_P(EscapeRunLook, EachBoxOfARunStandsWhereItsStandInIs) {
  const TEscapeRunCase& run = GetParam();
  std::string text = run.before;
  for (int escape = 0; escape < run.escapes; ++escape) {
    text += escape % 2 == 0 ? "\xED\xB2\x80" : "\xED\xB3\xBF";
  }
  View()->setPalette(DarkPalette());
  View()->SetText(text + run.after);
  Show();
  form->button->SetFocus();
  const QImage picture = Picture();
  const auto placeholder = [](QColor pixel) { return Blend(pixel, kBase, kPlaceholder) > 0.5; };
  int checked = 0;
  for (int escape = 1; escape < run.escapes; ++escape) {
    const std::size_t at = run.before.size() + 3 * static_cast<std::size_t>(escape);
    const QRectF start = View()->CursorRectAt(at);
    const QRectF end = View()->CursorRectAt(at + 3);
    if (start.top() != end.top() || start.bottom() >= picture.height()) {
      continue;  // The box ends its line, or lies below the view.
    }
    const int left = static_cast<int>(std::min(start.left(), end.left()));
    const int top = static_cast<int>(start.top()) + 3;
    const int height = static_cast<int>(start.height()) - 6;
    int longest = 0;
    for (int x = left - 1; x <= left + 1; ++x) {
      longest = std::max(longest, Count(picture, QRect(x, top, 1, height), placeholder));
    }
    EXPECT_GE(longest, height * 4 / 5) << "no border at the left edge of escape " << escape;
    ++checked;
  }
  EXPECT_GT(checked, run.escapes / 2);
}

INSTANTIATE_TEST_SUITE_P(BodyLook, EscapeRunLook, ::testing::ValuesIn(kEscapeRuns),
                         [](const auto& test) { return std::string(test.param.name); });

// An escape right after the text being composed keeps its box: the box is
// drawn after the composed text, as the escape's stand-in is, and ends where
// the cursor after the escape stands.
TEST_F(BodyLook, AnEscapeAfterComposedTextKeepsItsBox) {
  View()->setPalette(DarkPalette());
  View()->SetText("ab\xED\xB2\x80\xED\xB3\xBF cd");
  Show();
  View()->SetCursorPosition(5);
  QInputMethodEvent compose(QStringLiteral("xyz"), {});
  QApplication::sendEvent(View(), &compose);
  const QImage picture = Picture();
  const QRectF after = View()->CursorRectAt(8);
  const auto placeholder = [](QColor pixel) { return Blend(pixel, kBase, kPlaceholder) > 0.5; };
  const int right = static_cast<int>(after.left());
  const int top = static_cast<int>(after.top()) + 3;
  const int height = static_cast<int>(after.height()) - 6;
  int longest = 0;
  for (int x = right - 2; x <= right; ++x) {
    longest = std::max(longest, Count(picture, QRect(x, top, 1, height), placeholder));
  }
  EXPECT_GE(longest, height * 4 / 5) << "no border at the right edge of the second escape";
}

class BodyWrap : public BodyLook {
 protected:
  void SetUp() override {
    for (int word = 0; word < 40; ++word) {
      paragraph += (word > 0 ? " word" : "word") + std::to_string(word);
    }
    View()->SetText(paragraph + "\r\nend");
  }

  // The paragraph's lines on the screen, each checked to fit the width.
  int Paragraphs() {
    const QRectF first = View()->CursorRectAt(0);
    const qreal width = View()->viewport()->width();
    qreal bottom = first.top();
    for (std::size_t position = 0; position <= paragraph.size(); ++position) {
      const QRectF caret = View()->CursorRectAt(position);
      EXPECT_LE(caret.left(), width) << "past the edge at " << position;
      EXPECT_GE(caret.top(), bottom) << "above the line before at " << position;
      bottom = caret.top();
    }
    return static_cast<int>((bottom - first.top()) / first.height() + 0.5) + 1;
  }

  std::string paragraph;
};

TEST_F(BodyWrap, ALongLineWrapsAtTheWidthAndAgainAfterEachResize) {
  Show();
  const int lines = Paragraphs();
  EXPECT_GT(lines, 2);
  const QImage wide = Picture();

  form->memo->SetWidth(form->memo->Width() / 2);
  const int narrowLines = Paragraphs();
  EXPECT_GT(narrowLines, lines);

  form->memo->SetWidth(form->memo->Width() * 2);
  EXPECT_EQ(Paragraphs(), lines);
  EXPECT_EQ(Picture(), wide);
  EXPECT_EQ(Bytes(), paragraph + "\r\nend");
}

TEST_F(BodyWrap, WithoutWordWrapALineStaysOneLine) {
  form->memo->SetWordWrap(false);
  Show();
  const QRectF start = View()->CursorRectAt(0);
  const QRectF end = View()->CursorRectAt(paragraph.size());
  EXPECT_EQ(end.top(), start.top());
  EXPECT_GT(end.left(), View()->viewport()->width());
  form->memo->SetWordWrap(true);
  EXPECT_GT(View()->CursorRectAt(paragraph.size()).top(), start.top());
}

}  // namespace
