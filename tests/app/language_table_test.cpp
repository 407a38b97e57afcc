// The language table: the codes the launch accepts, the lists built from them,
// and rows that the window can show whole. A new row must pass these as well.

#include "app/language_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

// The access letter as the toolkit reads it: the character after the one
// "&" that does not mark a literal ampersand; only letters and digits have a
// key of their own.
char16_t AccessLetter(std::u16string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == u'&') {
      if (caption[i + 1] != u'&') {
        return caption[i + 1];
      }
      ++i;
    }
  }
  return 0;
}

bool IsAsciiLetterOrDigit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

TEST(LanguageTable, FindsExactlyTheCodesOfItsRows) {
  struct TCase {
    std::string_view code;
    std::u16string_view label1;  // empty: not a language
  };
  const TCase cases[] = {
      {"N", u"Van :"}, {"F", u"De :"}, {"E", u"From :"}, {"D", u"Von :"}, {"e", u""},
      {"EN", u""},     {"", u""},      {"X", u""},       {"N ", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.code));
    const TLanguage* language = FindLanguage(c.code);
    if (c.label1.empty()) {
      EXPECT_EQ(language, nullptr);
      continue;
    }
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->code, c.code);
    EXPECT_EQ(language->label1, c.label1);
  }
}

TEST(LanguageTable, NamesItsCodesInTheOrderOfItsRows) {
  EXPECT_EQ(LanguageCodeChoice(), "N|F|E|D");
  EXPECT_EQ(LanguageCodeList(), "N, F, E or D");
}

TEST(LanguageTable, EveryRowIsWholeWithDistinctCodesAndKeyedButtons) {
  std::set<std::string_view> codes;
  for (const TLanguage& language : Languages()) {
    SCOPED_TRACE(std::string(language.code));
    EXPECT_TRUE(codes.insert(language.code).second) << "a code used twice";
    EXPECT_FALSE(language.code.empty());
    for (std::u16string_view text : {language.label1, language.label2, language.bodyName}) {
      EXPECT_FALSE(text.empty());
    }
    for (std::u16string_view caption : {language.sendCaption, language.replyCaption}) {
      EXPECT_TRUE(IsAsciiLetterOrDigit(AccessLetter(caption)))
          << "a button caption without an access letter a key can type";
    }
  }
}

}  // namespace
