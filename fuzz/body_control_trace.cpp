// The trace escapes every byte that is not printable ASCII, so that line
// breaks and escapes show as what they are.

#include "body_control_trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Indexed by the value of TStepKind, so the names must keep that enum's order: Paint is 9 and
// finds "paint".
constexpr const char* kKindNames[] = {"type",  "key",    "mouse",        "wheel",      "resize",
                                      "paste", "switch", "input-method", "accessible", "paint"};

// The backslash is escaped too, as \x5C, so a backslash in the output always starts an escape.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    // Where char is signed, byte 0xC3 would otherwise be negative and fail the range test's
    // meaning.
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x20 && value < 0x7F && value != '\\') {
      out += byte;
      continue;
    }
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", value);
    out += hex;
  }
  return out;
}

}  // namespace

bool Tracing() {
  // Looked up once, at the first call; a variable set to nothing still turns tracing on.
  static const bool tracing = std::getenv("VELTRANE_FUZZ_TRACE") != nullptr;
  return tracing;
}

void TraceStep(const TStep& step) {
  if (!Tracing()) {
    return;
  }
  std::string text;
  for (const char16_t unit : step.text) {
    // Exactly fits "U+D83D ", seven characters and the terminator; a surrogate pair prints as two
    // units.
    char hex[8];
    std::snprintf(hex, sizeof hex, "U+%04X ", static_cast<unsigned>(unit));
    text += hex;
  }
  std::fprintf(stderr, "step %s choice=%d modifiers=%d operands=%d,%d,%d,%d text=%s\n",
               kKindNames[static_cast<int>(step.kind)], step.choice, step.modifiers, step.first,
               step.second, step.third, step.fourth, text.c_str());
}

void TraceState(std::string_view label, const TControlState& state) {
  if (!Tracing()) {
    return;
  }
  // The label need not end in a zero byte, so its length goes along as the precision.
  std::fprintf(stderr, "  %.*s: \"%s\" cursor=%zu anchor=%zu\n", static_cast<int>(label.size()),
               label.data(), Escaped(state.bytes).c_str(), state.cursor, state.anchor);
}
