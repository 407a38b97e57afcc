#pragma once
// The part of the body's layout that the view shows: its top, the byte
// position where its top screen line starts and how far that line is
// scrolled out above, and the height the text may take. It moves the top by
// lines, pages and pixels, to a position that must be seen and with the text
// an edit changed, and finds the last page's top that the scroll bar's range
// needs. It asks the layout alone, so that it is tested without a widget.

#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <vector>

#include "text/body_text.h"
#include "toolkit/body/body_layout.h"

class TBodyViewport {
 public:
  TBodyViewport(TBodyLayout& bodyLayout, const TBodyText& bodyText)
      : layout(bodyLayout), text(bodyText) {}

  // The height the text may take; a change finds the last page anew.
  void SetHeight(qreal value);
  qreal Height() const { return height; }

  std::size_t TopPosition() const { return topPosition; }
  qreal TopShift() const { return topShift; }
  TLinePlace Top();

  // The top at which the text's last screen line is the lowest shown, and the
  // stretches that it took, which the drawing keeps laid out.
  TLinePlace BottomTop();
  const std::vector<std::size_t>& BottomStretches() const { return bottomStretches; }
  // The top at which the place's line is the last one shown whole.
  TLinePlace TopShowing(TLinePlace last, std::vector<std::size_t>* visited = nullptr);

  // The top at a place, the shift into its line, no lower than the last
  // page's top.
  void SetTop(const TLinePlace& place, qreal shift = 0);
  void ScrollBy(qreal pixels);
  void ScrollLines(int lines);
  void ScrollToEnd(bool bottom);
  // The lines a page holds whole, at least one.
  int PageLines();
  // The top moved as little as brings the screen line of the position into
  // view, whole.
  void Reveal(std::size_t position);

  // After the bytes [from, from + removed) became inserted bytes: the top
  // stays on the text it showed.
  void Edited(std::size_t from, std::size_t removed, std::size_t inserted);
  // A new text, or the text put before: the top at the start.
  void ToStart();
  // After the layouts were made anew: the top on the start of the screen line
  // that holds it, the last page not known.
  void Relaid();

  // Hit tests, in heights from the top edge of the text: the screen line at a
  // height (the last one below the text), and the height at which the place's
  // line starts, none for a line above the view's top line and limit for one
  // further down.
  TLinePlace PlaceAtHeight(qreal y);
  std::optional<qreal> HeightOfLine(const TLinePlace& target, qreal limit);

  // The paragraph of the last page's top, which the scroll bar's range ends at.
  std::size_t BottomParagraph();

 private:
  // Where the last page's top was last found, while no edit moved it.
  struct TLastPage {
    bool known = false;
    std::size_t start = 0;
    std::size_t paragraph = 0;
    std::size_t paragraphsAfter = 0;
    std::size_t paragraphStart = 0;
  };
  void LastPageEdited(std::size_t from, std::size_t removed, std::size_t inserted);
  // Whether the lines from the place to the text's end are taller than the
  // view, and the stretches that it took.
  bool FillsPast(TLinePlace place, std::vector<std::size_t>& visited);

  TBodyLayout& layout;
  const TBodyText& text;
  qreal height = 1;
  std::size_t topPosition = 0;
  qreal topShift = 0;
  std::vector<std::size_t> bottomStretches;
  TLastPage lastPage;
};
