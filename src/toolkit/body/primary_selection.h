#pragma once
// The selection offered to other programs as the X11 primary selection
// without a conversion: its bytes become text only when a program asks for
// them, so that selecting all of a long body, and leaving that selection,
// costs nothing until someone pastes it. What a program receives is what was
// selected when the selection went, however the body has changed since.

#include <QMimeData>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TPrimarySelection : public QMimeData {
 public:
  // The bytes that the offer stands for, as the body holds them now.
  using TReader = std::function<std::string()>;

  explicit TPrimarySelection(TReader selectedBytes) : read(std::move(selectedBytes)) {}

  // From now on the bytes that reader gives: the range that the selection had,
  // while the body stays as it is.
  void ReadFrom(TReader reader);
  // From now on the bytes it reads now, whatever becomes of the body.
  void Hold();
  // From now on count bytes from offset of bytes that nobody changes, such as
  // those an edit took out, kept rather than copied.
  void Hold(std::shared_ptr<const std::string> bytes, std::size_t offset, std::size_t count);
  // How often the bytes have been turned into text: once for each ask.
  std::size_t Conversions() const { return conversions; }

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  TReader read;
  std::shared_ptr<const std::string> held;
  std::string_view heldBytes;
  bool holding = false;
  mutable std::size_t conversions = 0;
};
