#pragma once
// The program's languages, one row each: the launch code that chooses it and
// every text the program shows in it. The launch check accepts exactly these
// codes, and the usage line and its error name them from here. The texts are
// Unicode and reach the toolkit as they are; "&" marks a button's access key.

#include <span>
#include <string>
#include <string_view>

struct TLanguage {
  std::string_view code;
  std::u16string_view label1;
  std::u16string_view label2;
  std::u16string_view sendCaption;
  std::u16string_view replyCaption;
  // The accessible name of the body, which has no label on screen.
  std::u16string_view bodyName;
};

std::span<const TLanguage> Languages();
// The row for a launch code, or nullptr for a code that is none of them.
const TLanguage* FindLanguage(std::string_view code);

// The codes joined as the usage line writes them: "N|F|E|D".
std::string LanguageCodeChoice();
// The codes as a sentence writes them: "N, F, E or D".
std::string LanguageCodeList();
