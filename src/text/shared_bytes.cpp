// TSharedBytes: no bytes at all is a null pointer, so that the empty side of
// every step costs no allocation.

#include "text/shared_bytes.h"

#include <utility>

TSharedBytes::TSharedBytes(std::string text)
    : bytes(text.empty() ? nullptr : std::make_shared<std::string>(std::move(text))) {}

void TSharedBytes::Append(std::string_view more) {
  if (!more.empty()) {
    Own().append(more);
  }
}

void TSharedBytes::Prepend(std::string_view more) {
  if (!more.empty()) {
    Own().insert(0, more);
  }
}

std::string& TSharedBytes::Own() {
  if (!bytes) {
    bytes = std::make_shared<std::string>();
  } else if (bytes.use_count() > 1) {
    bytes = std::make_shared<std::string>(*bytes);
  }
  return *bytes;
}
