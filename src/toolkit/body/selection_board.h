#pragma once
// The X11 primary selection as the body offers its selection there and pastes
// from it: Qt's clipboard in its Selection mode. Qt's offscreen platform has
// none, so that a test puts a board of its own in its place, one that takes
// the offers over as the clipboard does and asks them as another program would.

class QMimeData;

class TSelectionBoard {
 public:
  virtual ~TSelectionBoard() = default;

  virtual bool Supported() const;
  // What the primary selection holds now, whoever offers it; null when nobody
  // does.
  virtual const QMimeData* Held() const;
  // Takes the offer over: the offer before it is deleted, and so is this one
  // once another program takes the selection.
  virtual void Offer(QMimeData* offer);

  // The board in use: Qt's clipboard unless a test has put its own there.
  static TSelectionBoard& Current();
  // Until the next call; null puts Qt's clipboard back.
  static void Use(TSelectionBoard* board);
};
