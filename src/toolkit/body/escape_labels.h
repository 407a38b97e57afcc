#pragma once
// The two hex digits an escaped byte's box shows, laid out once for each
// byte and font: a body of undecodable bytes draws hundreds of boxes a
// screen, and laying out each label anew was most of a drawing's time.

#include <QFont>
#include <QStaticText>

#include <array>
#include <optional>

class TEscapeLabels {
 public:
  const QStaticText& Label(unsigned char byte, const QFont& font);

 private:
  QFont laidFor;
  std::array<std::optional<QStaticText>, 256> labels;
};
