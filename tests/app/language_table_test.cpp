// The language table: the codes the launch accepts, the lists built from them,
// and rows that the window can show whole. A new row must pass these as well;
// its access letters are the window tests'.

#include "app/language_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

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

TEST(LanguageTable, EveryRowIsWholeWithADistinctCode) {
  std::set<std::string_view> codes;
  for (const TLanguage& language : Languages()) {
    SCOPED_TRACE(std::string(language.code));
    EXPECT_TRUE(codes.insert(language.code).second) << "a code used twice";
    EXPECT_FALSE(language.code.empty());
    for (std::u16string_view text : {language.label1, language.label2, language.sendCaption,
                                     language.replyCaption, language.bodyName}) {
      EXPECT_FALSE(text.empty());
    }
  }
}

}  // namespace
