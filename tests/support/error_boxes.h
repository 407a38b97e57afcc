#pragma once
// The error boxes of the application in the widget tests: recorded instead of
// shown, or the real modal box, caught once it is on screen.

#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QMessageBox;

struct TErrorBox {
  std::string caption;  // UTF-8, as is the text
  std::string text;
  bool operator==(const TErrorBox&) const = default;
};

// While it lives, the application records its error boxes here instead of
// showing them.
class TErrorBoxRecorder {
 public:
  TErrorBoxRecorder();
  ~TErrorBoxRecorder();
  TErrorBoxRecorder(const TErrorBoxRecorder&) = delete;
  TErrorBoxRecorder& operator=(const TErrorBoxRecorder&) = delete;

  const std::vector<TErrorBox>& Boxes() const { return boxes; }

 private:
  std::vector<TErrorBox> boxes;
};

// While it lives, watches for the real modal error box and hands it to act
// once it is shown; act must close it, or the box waits for ever.
class TModalBoxWatch {
 public:
  explicit TModalBoxWatch(std::function<void(QMessageBox& box)> act);
  bool Seen() const { return seen; }

 private:
  std::function<void(QMessageBox& box)> act;
  QTimer poll;
  bool seen = false;
};
