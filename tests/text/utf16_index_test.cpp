// Where UTF-16 offsets fall in the body's UTF-8, kept by every edit, against
// a count from the start of a plain byte string: characters of one to four
// bytes, escaped bytes, and checkpoints a few bytes apart so that every kind
// of lookup and edit meets them.

#include "text/body_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "body_in_parts.h"
#include "edit_steps.h"

namespace {

using namespace std::string_view_literals;

// The offset of every character start, and the end.
struct TModelOffsets {
  std::vector<std::size_t> starts;   // positions
  std::vector<std::size_t> offsets;  // their offsets
  std::size_t units = 0;
};

TModelOffsets Model(std::string_view text) {
  TModelOffsets model;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte & 0xC0) == 0x80) {
      continue;
    }
    model.starts.push_back(at);
    model.offsets.push_back(model.units);
    model.units += (byte & 0xF8) == 0xF0 ? 2 : 1;
  }
  return model;
}

void ExpectOffsetsOf(const TBodyText& body, const std::string& text) {
  ASSERT_EQ(body.Bytes().Text(), text);
  const TModelOffsets model = Model(text);
  const TUtf16Index& index = body.Utf16();
  ASSERT_EQ(index.Units(), model.units);
  for (std::size_t i = 0; i < model.starts.size(); ++i) {
    ASSERT_EQ(index.UnitsBefore(model.starts[i], body.Bytes()), model.offsets[i])
        << "position " << model.starts[i];
    ASSERT_EQ(index.PositionOfUnits(model.offsets[i], body.Bytes()), model.starts[i])
        << "offset " << model.offsets[i];
  }
  ASSERT_EQ(index.UnitsBefore(text.size(), body.Bytes()), model.units);
  ASSERT_EQ(index.PositionOfUnits(model.units, body.Bytes()), text.size());
}

constexpr std::string_view kPieces[] = {
    "a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xed\xb3\xbf", "\r\n", "word ",
};

TEST(TUtf16Index, EachKindOfCharacterCountsItsUnits) {
  const TBodyText body{
      "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xed\xb3\xbf"
      "b",
      4};
  ExpectOffsetsOf(body,
                  "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xed\xb3\xbf"
                  "b");
  // The second unit of the pair is inside the character that starts at 6.
  EXPECT_EQ(body.Utf16().PositionOfUnits(4, body.Bytes()), 6u);
  EXPECT_EQ(body.Utf16().Units(), 7u);
}

// Random edits of characters of every width, fixed seed, with checkpoints
// a few bytes apart: edits inside, before and after them, far and near.
TEST(TUtf16Index, RandomEditsMatchTheCountAfterEveryStep) {
  std::mt19937 random(2412);
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += kPieces[i % std::size(kPieces)];
  }
  TBodyText body{text, 8};
  ExpectOffsetsOf(body, text);
  for (int step = 0; step < 1500; ++step) {
    const TModelOffsets model = Model(text);
    // Edits at characters' starts, as the control makes them.
    const std::size_t character = random() % (model.starts.size() + 1);
    const std::size_t position =
        character < model.starts.size() ? model.starts[character] : text.size();
    if (random() % 3 == 0 && character < model.starts.size()) {
      const std::size_t last = std::min(model.starts.size(), character + 1 + random() % 4);
      const std::size_t end = last < model.starts.size() ? model.starts[last] : text.size();
      Apply(Erase(position, end - position), body, text);
    } else {
      Apply(Insert(position, kPieces[random() % std::size(kPieces)]), body, text);
    }
    ExpectOffsetsOf(body, text);
  }
}

// Counted a word at a time: each kind of character, and a run of ASCII
// long enough for the widest step, at every offset of a word.
TEST(TUtf16Index, CharactersAtEveryOffsetOfAWordCountTheirUnits) {
  for (std::size_t shift = 0; shift < 40; ++shift) {
    std::string text(shift, 'a');
    for (int round = 0; round < 6; ++round) {
      for (const std::string_view piece : kPieces) {
        text += piece;
      }
      text += std::string(33 + round, 'z');
    }
    SCOPED_TRACE(shift);
    const TBodyText body{text, 16};
    ExpectOffsetsOf(body, text);
  }
}

// Counted sixteen bytes to a step: each kind of character starting at every
// offset around a step's end, in ranges that start and end anywhere near it.
TEST(TUtf16Index, RangesAroundEveryStepCountTheirUnits) {
  for (const std::string_view piece : kPieces) {
    for (std::size_t offset = 0; offset < 40; ++offset) {
      const std::string text = std::string(offset, 'a') + std::string(piece) + std::string(40, 'z');
      const TGapBuffer buffer{text};
      for (std::size_t from = 0; from <= offset; ++from) {
        for (std::size_t to = offset + piece.size(); to <= text.size(); ++to) {
          ASSERT_EQ(TUtf16Index::UnitsIn(buffer, from, to),
                    Model(text.substr(from, to - from)).units)
              << testing::PrintToString(text) << " [" << from << ", " << to << ")";
        }
      }
    }
  }
}

// Long runs of one kind of byte, each counted in the same lane of every
// step: the lanes are summed before a run overflows one. F8 starts no
// four-byte character and counts one unit, as it does byte by byte.
TEST(TUtf16Index, LongRunsOfOneKindCountEveryUnit) {
  for (const std::string_view piece :
       {"\x80"sv, "\xf0"sv, "\xf8"sv, "\xf0\x9f\x98\x80"sv, "\xe4\xb8\xad"sv}) {
    std::string text;
    while (text.size() < 100'000) {
      text += piece;
    }
    const TGapBuffer buffer{text};
    EXPECT_EQ(TUtf16Index::UnitsIn(buffer, 0, text.size()), Model(text).units)
        << testing::PrintToString(piece);
  }
}

// Typing in one place, where the checkpoints around it are added again.
TEST(TUtf16Index, ALongRunTypedInOnePlaceStaysRight) {
  std::string text = "start\r\nend";
  TBodyText body{text, 16};
  for (int i = 0; i < 2000; ++i) {
    Apply(Insert(7 + i, "x"), body, text);
  }
  ExpectOffsetsOf(body, text);
}

// Erasing or cutting most of the text, the last edit elsewhere: the units it
// took come from the checkpoints around it, not from a count of all it erased.
// Each round's body is new and its last edit erases a character, so that the
// longer cuts take its storage.
TEST(TUtf16Index, LongErasesAndCutsMatchTheCount) {
  std::mt19937 random(2612);
  std::string text;
  // The start of a character, or the end; any of them by its index.
  const auto startOf = [&](const TModelOffsets& model, std::size_t character) {
    return character < model.starts.size() ? model.starts[character] : text.size();
  };
  for (int round = 0; round < 300; ++round) {
    while (text.size() < 400) {
      const TModelOffsets model = Model(text);
      text.insert(startOf(model, random() % (model.starts.size() + 1)),
                  kPieces[random() % std::size(kPieces)]);
    }
    TBodyText body{text, 8};
    const TModelOffsets whole = Model(text);
    const std::size_t erased = random() % whole.starts.size();
    Apply(Erase(whole.starts[erased], startOf(whole, erased + 1) - whole.starts[erased]), body,
          text);
    const TModelOffsets model = Model(text);
    const std::size_t first = random() % model.starts.size();
    const std::size_t from = model.starts[first];
    const std::size_t end = startOf(model, first + random() % (model.starts.size() - first + 1));
    Apply(round % 2 == 0 ? Cut(from, end - from) : Erase(from, end - from), body, text);
    ExpectOffsetsOf(body, text);
  }
}

// The units before each of the positions, ascending, in one pass over the text.
std::vector<std::size_t> UnitsAt(std::string_view text, const std::vector<std::size_t>& positions) {
  std::vector<std::size_t> units;
  std::size_t counted = 0;
  std::size_t at = 0;
  for (const std::size_t position : positions) {
    for (; at < position; ++at) {
      const auto byte = static_cast<unsigned char>(text[at]);
      counted += (byte & 0xC0) == 0x80 ? 0 : (byte & 0xF8) == 0xF0 ? 2 : 1;
    }
    units.push_back(counted);
  }
  return units;
}

// A large body is counted in two, three or four parts at once, each cut
// where a character starts near its share: characters of every length, ten bytes to a round
// of them, so that the halves, thirds and quarters fall at every offset of
// a character. The offsets around them are the plain count's, and stay so
// after edits there.
TEST(TUtf16Index, ALargeBodyCountedInPartsMatchesTheCount) {
  std::string text;
  while (text.size() < (std::size_t{64} << 20)) {
    text += "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  }
  InEachCountOfParts(text, [](TBodyText& body, std::string& model) {
    std::vector<std::size_t> positions;
    for (std::size_t twelfth = 1; twelfth < 12; ++twelfth) {
      const std::size_t near = twelfth * (model.size() / 12);
      for (std::size_t at = near - 12; at < near + 12; ++at) {
        if ((static_cast<unsigned char>(model[at]) & 0xC0) != 0x80) {
          positions.push_back(at);
        }
      }
    }
    positions.push_back(model.size());
    const std::vector<std::size_t> units = UnitsAt(model, positions);
    const TUtf16Index& index = body.Utf16();
    ASSERT_EQ(index.Units(), units.back());
    for (std::size_t k = 0; k < positions.size(); ++k) {
      ASSERT_EQ(index.UnitsBefore(positions[k], body.Bytes()), units[k])
          << "position " << positions[k];
      ASSERT_EQ(index.PositionOfUnits(units[k], body.Bytes()), positions[k])
          << "offset " << units[k];
    }
    Apply(Insert(model.size() / 2, "\xf0\x9f\x98\x80"), body, model);
    Apply(Erase(model.size() / 4 - 4999, 10000), body, model);
  });
}

}  // namespace
