#pragma once
// The selection offered to other programs as the X11 primary selection
// without a copy: its text is read from the body only when a program asks
// for it, and kept only when the selection goes away, so that selecting
// all of a long body costs nothing until someone pastes it.

#include <QMimeData>

#include <functional>

class TPrimarySelection : public QMimeData {
 public:
  explicit TPrimarySelection(std::function<QString()> readSelection)
      : read(std::move(readSelection)) {}

  // From now on the text is what the selection holds now.
  void Freeze();

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  std::function<QString()> read;
  QString frozen;
  bool isFrozen = false;
};
