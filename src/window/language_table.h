#pragma once
// The window's texts in its four languages, chosen by the launch language
// code, and the names a screen reader gives the unlabelled body. "&" marks
// the button's access key. The texts are UTF-16 here and are turned into
// the locale's bytes where they are used.

#include <string>
#include <string_view>

struct TLanguageTexts {
  std::string_view code;
  std::u16string_view label1;
  std::u16string_view label2;
  std::u16string_view sendCaption;
  std::u16string_view replyCaption;
  // The accessible name of the body, which has no label on screen.
  std::u16string_view bodyName;
};

// The texts for one of "N", "F", "E", "D"; the start-up has checked the code.
const TLanguageTexts& LanguageTexts(std::string_view code);
