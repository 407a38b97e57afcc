// The language table: the codes the launch accepts, the lists built from them,
// and rows that the window can show whole. A new row must pass these as well;
// its access letters are the window tests'.

#include "app/language_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/code_page.h"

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

// The access letters of a menu are its keyboard: two items with one letter
// would leave one of them unreachable.
TEST(LanguageTable, EveryMenuIsWholeWithDistinctAccessLetters) {
  for (const TLanguage& language : Languages()) {
    SCOPED_TRACE(std::string(language.code));
    const TEditMenuWords& menu = language.menu;
    std::set<char16_t> letters;
    for (std::u16string_view word :
         {menu.undo, menu.redo, menu.cut, menu.copy, menu.paste, menu.erase, menu.selectAll}) {
      EXPECT_FALSE(word.empty());
      const std::size_t mark = word.find(u'&');
      ASSERT_NE(mark, std::u16string_view::npos) << "an item without an access letter";
      ASSERT_LT(mark + 1, word.size());
      const char16_t letter = word[mark + 1];
      const bool upper = letter >= u'A' && letter <= u'Z';
      EXPECT_TRUE(letters.insert(upper ? letter - u'A' + u'a' : letter).second)
          << "a letter used twice";
    }
  }
}

// The fields in braces that a word holds, in order.
std::vector<std::u16string_view> Fields(std::u16string_view words) {
  std::vector<std::u16string_view> fields;
  for (std::size_t open = words.find(u'{'); open != std::u16string_view::npos;
       open = words.find(u'{', open + 1)) {
    const std::size_t close = words.find(u'}', open);
    if (close == std::u16string_view::npos) {
      break;
    }
    fields.push_back(words.substr(open + 1, close - open - 1));
  }
  std::sort(fields.begin(), fields.end());
  return fields;
}

// A translation that lost a field, or misspelt one, would hide a fact of the
// error from the user.
TEST(LanguageTable, EveryErrorWordHoldsExactlyTheFieldsItIsFilledWith) {
  using TFields = std::vector<std::u16string_view>;
  const TFields file = {u"file"};
  for (const TLanguage& language : Languages()) {
    SCOPED_TRACE(std::string(language.code));
    const TErrorWords& words = language.errors;
    const std::pair<std::u16string_view, TFields> expected[] = {
        {words.open, file},
        {words.create, file},
        {words.write, file},
        {words.rename, {u"file", u"target"}},
        {words.flush, file},
        {words.read, file},
        {words.close, file},
        {words.alreadyDelivered, {u"recipients"}},
        {words.withReason, {u"reason", u"text"}},
        {words.tooLarge, {u"file", u"size"}},
        {words.unencodable, {u"characters", u"charset"}},
        {words.unknown, {}},
    };
    for (const auto& [word, fields] : expected) {
      EXPECT_FALSE(word.empty());
      EXPECT_TRUE(Fields(word) == fields) << TCodePage("UTF-8").FromUtf16(word);
    }
  }
}

}  // namespace
