// The decoder of the body control's fuzz scripts. Texts come from small
// tables of characters picked for what a text control finds hard: combining
// marks, characters outside the BMP, right-to-left letters, every kind of
// line break, and a lone surrogate that no keyboard types but an input method
// or a screen reader may still send.

#include "body_control_steps.h"

#include <array>

namespace {

// Bytes a paste or an input method's text is made of, one character each.
constexpr std::array<std::u16string_view, 20> kPieces = {
    u"a",      u"Z",      u" ",      u".",          u"\u00e9", u"\u0301", u"\u0308",
    u"\u05d0", u"\u0627", u"\u4e2d", u"\U0001f600", u"\r",     u"\n",     u"\r\n",
    u"\u2028", u"\u2029", u"\u00a0", u"\u200d",     u"\t",     u"\xdc41",
};

// What a key types: the pieces without control characters, which no key
// types, and without the lone surrogate, which no keyboard makes.
constexpr std::array<std::u16string_view, 14> kTyped = {
    u"a",      u"Z",      u" ",      u".",          u"\u00e9", u"\u0301", u"\u0308",
    u"\u05d0", u"\u0627", u"\u4e2d", u"\U0001f600", u"\u2028", u"\u2029", u"\u00a0",
};

class TReader {
 public:
  explicit TReader(std::string_view bytes) : input(bytes) {}

  bool AtEnd() const { return input.empty(); }
  int Byte() {
    if (input.empty()) {
      return 0;
    }
    const auto value = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);
    return value;
  }
  int Word() { return Byte() | Byte() << 8; }
  int SignedWord() { return static_cast<std::int16_t>(Word()); }
  std::string_view Take(std::size_t count) {
    const std::string_view taken = input.substr(0, count);
    input.remove_prefix(taken.size());
    return taken;
  }
  // A length byte, then that many characters of the table (at most 31).
  std::u16string Text() {
    const int length = Byte() % 32;
    std::u16string text;
    for (int i = 0; i < length && !AtEnd(); ++i) {
      text += kPieces[static_cast<std::size_t>(Byte()) % kPieces.size()];
    }
    return text;
  }

 private:
  std::string_view input;
};

TStep ReadStep(TReader& reader) {
  TStep step;
  step.kind = static_cast<TStepKind>(reader.Byte() % (static_cast<int>(TStepKind::Paint) + 1));
  switch (step.kind) {
    case TStepKind::Type:
      step.choice = reader.Byte();
      step.modifiers = reader.Byte();
      break;
    case TStepKind::Key:
      step.choice = reader.Byte();
      step.modifiers = reader.Byte();
      break;
    case TStepKind::Mouse:
      step.choice = reader.Byte();
      step.first = reader.Byte();
      step.second = reader.Byte();
      step.third = reader.Byte();
      step.fourth = reader.Byte();
      break;
    case TStepKind::Wheel:
      step.modifiers = reader.Byte();
      step.first = static_cast<std::int8_t>(reader.Byte());
      break;
    case TStepKind::Resize:
      step.first = reader.Byte();
      step.second = reader.Byte();
      break;
    case TStepKind::Paste:
      step.text = reader.Text();
      break;
    case TStepKind::Switch:
      step.choice = reader.Byte();
      break;
    case TStepKind::InputMethod:
      step.choice = reader.Byte();
      step.first = static_cast<std::int8_t>(reader.Byte());
      step.second = reader.Byte() % 16;
      step.third = static_cast<std::int8_t>(reader.Byte());
      step.text = reader.Text();
      break;
    case TStepKind::Accessible:
      step.choice = reader.Byte();
      step.first = reader.SignedWord();
      step.second = reader.SignedWord();
      step.text = reader.Text();
      break;
    case TStepKind::Paint:
      break;
  }
  return step;
}

}  // namespace

TControlScript ReadControlScript(std::string_view input) {
  TReader reader(input);
  TControlScript script;
  const int settings = reader.Byte();
  script.readOnly = (settings & 1) != 0;
  script.wordWrap = (settings & 2) == 0;
  script.width = reader.Byte();
  script.height = reader.Byte();
  script.body = std::string(reader.Take(static_cast<std::size_t>(reader.Word())));
  while (!reader.AtEnd() && script.steps.size() < kMostSteps) {
    script.steps.push_back(ReadStep(reader));
  }
  return script;
}

std::u16string_view TypedCharacter(int choice) {
  return kTyped[static_cast<std::size_t>(choice) % kTyped.size()];
}
