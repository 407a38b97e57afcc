// Applies an edit sequence made from the input to the body's byte buffer and
// to a plain byte string, from a starting text the input also gives, and
// checks after each edit that both hold the same bytes. The input's first
// line is the starting text; every following group of bytes is one edit.

#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_target.h"
#include "text/gap_buffer.h"

namespace {

// Two bytes of position, one of kind and length; an insert's bytes follow.
constexpr std::size_t kEditHeader = 3;

std::size_t PositionFrom(std::string_view header, std::size_t size) {
  const auto value =
      static_cast<unsigned char>(header[0]) << 8 | static_cast<unsigned char>(header[1]);
  // A little past the end too, where an edit must change nothing.
  return value % (size + 3);
}

void CheckSame(const TGapBuffer& buffer, const std::string& model) {
  FuzzCheck(buffer.Size() == model.size(), "the sizes agree");
  FuzzCheck(buffer.Text() == model, "the texts agree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  std::string model(input.substr(0, lineEnd));
  input.remove_prefix(std::min(lineEnd + 1, input.size()));
  TGapBuffer buffer{model};

  while (input.size() >= kEditHeader) {
    const std::size_t position = PositionFrom(input, model.size());
    const auto control = static_cast<unsigned char>(input[2]);
    const std::size_t length = control >> 1;
    input.remove_prefix(kEditHeader);
    if ((control & 1) == 0) {
      const std::string_view bytes = input.substr(0, std::min(length, input.size()));
      input.remove_prefix(bytes.size());
      buffer.Insert(position, bytes);
      if (position <= model.size()) {
        model.insert(position, bytes);
      }
    } else {
      buffer.Erase(position, length);
      if (position < model.size()) {
        model.erase(position, length);
      }
    }
    CheckSame(buffer, model);
    const std::size_t probe = position < model.size() ? position : 0;
    FuzzCheck(buffer.Slice(probe, length) == model.substr(probe, length), "a slice agrees");
  }
  CheckSame(buffer, model);
  return 0;
}
