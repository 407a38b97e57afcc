#pragma once
// The body's text control: the editable body with its cursor, selection and
// undo history, drawn a screen at a time from its own buffer. It does what a
// user expects of a multi-line text field (moving, selecting, the clipboard
// and the primary selection, undo, the wheel, input methods, drag and drop,
// a screen reader, a context menu) at the same cost for a body of any size.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QClipboard>
#include <QPointer>
#include <QTextLayout>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "text/body_editor.h"
#include "toolkit/body/body_commands.h"
#include "toolkit/body/body_layout.h"
#include "toolkit/body/body_viewport.h"
#include "toolkit/body/escape_labels.h"
#include "toolkit/body/primary_selection.h"
#include "toolkit/edit_words.h"

class QDrag;
class QMimeData;
class QMenu;

class TBodyView : public QAbstractScrollArea {
 public:
  explicit TBodyView(QWidget* parent);
  ~TBodyView() override;

  // Called after every change of the text, by the user or the program.
  std::function<void()> onChange;
  // Runs a drag of the selection to its end, as QDrag::exec does (the
  // default): for tests, which stand in for the window system's drag loop.
  std::function<Qt::DropAction(QDrag& drag, Qt::DropActions actions, Qt::DropAction preferred)>
      runDrag;

  const TBodyEditor& Editor() const { return editor; }
  // Takes over the bytes, the body's UTF-8: the cursor at the start, the view
  // at the top, nothing to undo.
  void SetText(std::string utf8);
  // Text put before the body by the program, not undone.
  void Prepend(std::string_view utf8);

  bool IsReadOnly() const { return readOnly; }
  void SetReadOnly(bool value);
  void SetWordWrap(bool value);
  void SetEditWords(const TEditWords& words) { editWords = words; }

  // The cursor at a byte position, the view following it.
  void SetCursorPosition(std::size_t position);
  // The view only, by a page or to an end; the cursor stays.
  void ScrollPage(int pages);
  void ScrollToEnd(bool bottom);
  // Pixels down (negative: up), as a touchpad scrolls.
  void ScrollBy(qreal pixels);
  // Whole lines down (negative: up), a line's top at the top of the text.
  void ScrollLines(int lines);

  // For the screen reader and input methods: where a position is drawn, in
  // the viewport's coordinates, and the position under a point.
  QRectF CursorRectAt(std::size_t position) const;
  std::size_t PositionAt(QPointF point);
  // Characters between two positions as a screen reader takes them.
  QString ReadableRange(std::size_t from, std::size_t to) const;
  // The edges of the word or the visual line around a position.
  std::pair<std::size_t, std::size_t> WordAt(std::size_t position);
  std::pair<std::size_t, std::size_t> VisualLineAt(std::size_t position);
  // The layout piece that holds the position.
  std::pair<std::size_t, std::size_t> PieceAround(std::size_t position);
  // How many stretches have been laid out so far: what a moment costs.
  std::size_t LayoutsMade() const { return layout.LayoutsMade(); }

  // The screen reader's edit: [from, to) replaced by text.
  void ReplaceRange(std::size_t from, std::size_t to, const QString& text);
  void SelectRange(std::size_t anchor, std::size_t cursor);
  // The next and the previous place the cursor may stand: a whole grapheme
  // cluster, a line break or a stand-in away.
  std::size_t NextCharacter(std::size_t position);
  std::size_t PreviousCharacter(std::size_t position);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  enum class TGrain { Character, Word, Line };

  // Keys: what the key table's commands do.
  void RunMove(const TKeyCommand& key);
  void RunEdit(TBodyCommand command, const QString& typed);
  void MoveCursor(std::size_t position, bool extend, bool keepColumn = false);
  // reveal: the view follows the cursor; a drag of the pointer leaves the
  // scrolling to the view's own pace past its edge.
  void ChangeSelection(std::size_t anchor, std::size_t cursor, bool reveal);

  // Positions.
  std::size_t NextStop(std::size_t position, QTextLayout::CursorMode mode);
  std::size_t PreviousStop(std::size_t position, QTextLayout::CursorMode mode);
  bool RightToLeftAt(std::size_t position);
  void ZoomByCommand(TBodyCommand command);
  bool ZoomByWheel(QWheelEvent* event);
  void Zoom(int steps);
  std::size_t NextWord(std::size_t position);
  std::size_t PreviousWord(std::size_t position);
  std::size_t LineBelow(std::size_t position, int lines);
  int PageLines();

  // The one edit path: what may change the text, and what a change did.
  struct TNewText {
    std::string bytes;
  };
  struct TTextBefore {
    std::string_view bytes;
  };
  struct TReplacement {
    std::size_t from = 0;
    std::size_t to = 0;
    std::string_view bytes;
    TEditKind kind = TEditKind::Whole;
  };
  struct TUndoStep {
    bool redo = false;
  };
  using TChangeRequest = std::variant<TNewText, TTextBefore, TReplacement, TUndoStep>;
  // In bytes: from where, how many were taken out of the text before and put
  // in; with what a screen reader is told of it.
  struct TApplied {
    std::size_t from = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    QString removedText;
    QString insertedText;
    // The bytes a replacement took out, for the primary selection to keep.
    TSharedBytes removedBytes;
  };
  // Where an edit is, looked at before it, to repaint no more than it moved.
  struct TEditedPlace {
    TStretch stretch;
    TStretch following;
    bool hasFollowing = false;
    std::optional<QRectF> area;
    std::size_t top = 0;
    qreal shift = 0;
    // Where the stretch's screen lines started.
    std::vector<std::size_t> lineStarts;
  };
  void Change(TChangeRequest request);
  std::optional<TApplied> Apply(TNewText& change, bool reported);
  std::optional<TApplied> Apply(TTextBefore& change, bool reported);
  std::optional<TApplied> Apply(TReplacement& change, bool reported);
  std::optional<TApplied> Apply(TUndoStep& change, bool reported);
  void TextChanged(const TApplied& change);
  TEditedPlace EditedPlace(std::size_t from);
  void UpdateEdited(TEditedPlace before, std::size_t from, std::size_t removed,
                    std::size_t inserted);
  static std::vector<std::size_t> ShownLineStarts(const TStretchLayout& laid, const QRectF& area);
  QRectF ChangedLines(const TEditedPlace& before, const QRectF& area, std::size_t from,
                      std::size_t removed, std::size_t inserted);

  // Edits and their consequences.
  void Edit(std::size_t from, std::size_t to, std::string_view bytes, TEditKind kind);
  void Paste(QClipboard::Mode mode, std::size_t position);
  void Copy(QClipboard::Mode mode) const;
  void Cut();
  void EraseSelection();
  void EndComposition();
  void UndoOrRedo(bool redo);
  void SelectAll();
  void SelectionChanged();
  // Before the selection goes, the primary selection keeps the range it
  // offered.
  void KeepPrimarySelection();
  // Before an edit of [from, to) by inserted bytes, the kept range follows
  // its bytes, or the offer holds them; true where the edit takes all of them
  // out, for the offer to keep them from the edit afterwards.
  bool FollowPrimarySelection(std::size_t from, std::size_t to, std::size_t inserted);
  // After such an edit, which took removed out at from.
  void HoldPrimarySelection(std::size_t from, const TSharedBytes& removed);
  // Before a change that may touch any byte, the offer holds its bytes.
  void HoldPrimarySelection();
  void OfferPrimarySelection();

  // The view.
  void Configure();
  qreal TextHeight() const;
  static qreal Margin();
  // Scrolls the cursor's line into the view, repainting what moved.
  void EnsureCursorVisible();
  // After the view moved: the scroll bar and the drawing follow.
  void Scrolled();
  void UpdateScrollRange();
  QPointF OriginOf(const TLinePlace& place, qreal lineTop);
  void DrawEscapes(QPainter& painter, const TStretchLayout& layout, QPointF origin,
                   const QRectF& clip);
  // An escaped byte of a line: its unit in the line's layout and its place.
  struct TEscapeBox {
    int index = 0;
    std::size_t at = 0;
  };
  void DrawEscapeLine(QPainter& painter, const QTextLine& line, QPointF origin,
                      const std::vector<TEscapeBox>& boxes, const QColor& ink);
  void DrawEscape(QPainter& painter, const QTextLine& line, QPointF origin, qreal left, qreal right,
                  std::size_t at, const QColor& ink);
  void DrawCaret(QPainter& painter, const TStretchLayout& stretch, QPointF origin,
                 std::size_t position, bool shown);
  void RestartBlink();
  void UpdateCaret();
  void BlinkCaret();
  // The area of the stretch at a position from its first line down to the
  // view's bottom, none for a stretch wholly above the view.
  std::optional<QRectF> StretchArea(std::size_t position);
  QMenu* ContextMenu();
  void AutoScroll();
  int AutoScrollInterval() const;
  void ScrollByWheel(QPoint angle);
  void SelectByGrain(std::size_t position);

  // Dragging the selection.
  bool OnSelection(QPointF point, std::size_t position);
  void StartDrag();
  bool IsOwnDrag(const QDropEvent* event) const;
  void DropOwnText(QDropEvent* event);
  // The bytes [from, to) moved or copied to at, selected at their new place.
  void Transfer(std::size_t from, std::size_t to, std::size_t at, bool copy);

  TBodyEditor editor;
  // The layouts are a cache of what the text looks like: asking them lays
  // out, which changes nothing the control shows.
  mutable TBodyLayout layout{editor.Body()};
  // Where the view is over the layout; the widget's own viewport() is where
  // it draws.
  mutable TBodyViewport view{layout, editor.Body()};
  TEditWords editWords;
  bool readOnly = false;
  bool wrap = true;
  qreal column = -1;  // the x that Up and Down keep, -1: the cursor's own

  QBasicTimer blinkTimer;
  bool caretShown = true;
  QRect caretArea;
  bool selectionShown = false;

  QString preedit;
  int preeditCursor = 0;
  // Set while an input method's commit is typed, which ends no composition.
  bool composing = false;

  bool selecting = false;
  TGrain grain = TGrain::Character;
  std::pair<std::size_t, std::size_t> grainAnchor;
  QPointF mousePoint;
  bool afterDoubleClick = false;
  quint64 doubleClickTime = 0;
  QPointF doubleClickPoint;
  QBasicTimer scrollTimer;
  // The wheel's turn that came to less than a line, kept for the next turn.
  qreal wheelRest = 0;
  // Set by a press on the selection, until the pointer moves far enough to
  // drag it or is released.
  bool mayDrag = false;
  QPointF dragPoint;
  // The data of the drag this body runs, while it runs.
  const QMimeData* outgoing = nullptr;
  bool droppedHere = false;
  // The offer of the selection there is, and the one of a selection gone,
  // which reads the range it had until an edit changes those bytes.
  QPointer<TPrimarySelection> primaryOffer;
  QPointer<TPrimarySelection> keptOffer;
  TEscapeLabels escapeLabels;
  struct TRange {
    std::size_t from = 0;
    std::size_t to = 0;
  } keptRange;
  std::size_t dropPosition = 0;
  bool dropShown = false;
};
