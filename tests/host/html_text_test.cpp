// The text of an HTML-only body: what a browser would show, as lines, with
// the markup that shows nothing dropped and entities decoded.

#include "host/html_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Runs HTML fragments through HtmlToText and compares the complete text, line ends included. Each
// row of the table is one test, so a fragment isolates one rule of the conversion, such as tags
// that start lines, collapsing of white space or decoding of entities.
struct THtmlCase {
  std::string_view name;
  std::string_view html;
  std::string_view expected;
};

// Near misses matter most here. "&#12x;" is no well-formed number and stays as written, while
// "&#0;", the surrogate "&#xD800;" and the too large "&#99999999;" are well formed but name no
// usable character, so each becomes U+FFFD. Inside a script neither "a<b" nor "</p>" counts as
// markup; only the closing script tag ends it. Two breaks in a row leave an empty line, but a page
// with nothing except blanks and breaks gives an empty string, not a line end.
constexpr THtmlCase kHtmlCases[] = {
    {.name = "ParagraphsAreSetApart",
     .html = "<html><body><p>Hello <b>world</b>,</p><p>second</p></body></html>",
     .expected = "Hello world,\n\nsecond\n"},
    {.name = "ScriptStyleAndTitleShowNothing",
     .html = "<head><title>T</title><STYLE>p{x:1}</STYLE></head>"
             "<script type=\"a\">if (a<b && c) { x(\"</p>\"); }</script>Text",
     .expected = "Text\n"},
    {.name = "BreaksAreLineEnds", .html = "a<br>b<BR/><br />c", .expected = "a\nb\n\nc\n"},
    {.name = "EntitiesBecomeTheirCharacters",
     .html = "&amp;&lt;&gt;&quot;&#39;&#65;&#x42;&#X43;x&nbsp;y &euro;",
     .expected = "&<>\"'ABCx\u00A0y \u20AC\n"},
    {.name = "WhatIsNoEntityStaysAsWritten",
     .html = "&bogus; AT&T &amp &#12x; &#0; &#xD800; &#99999999;",
     .expected = "&bogus; AT&T &amp &#12x; \uFFFD \uFFFD \uFFFD\n"},
    {.name = "WhiteSpaceCollapses",
     .html = "\n  one \t\r\n two  <span> three </span>\n",
     .expected = "one two three\n"},
    {.name = "PreformattedTextKeepsItsSpaces",
     .html = "<pre>a\n    b  c</pre>after",
     .expected = "a\n    b  c\nafter\n"},
    {.name = "ListItemsAndRowsAreLines",
     .html = "<ul><li>one</li><li>two</li></ul><table><tr><td>a</td><td>b</td></tr>"
             "<tr><th>c</th></tr></table>",
     .expected = "one\ntwo\na b\nc\n"},
    {.name = "HeadingsAndDivsStartLines",
     .html = "<h1>Title</h1><div>first</div><div>second</div>",
     .expected = "Title\n\nfirst\nsecond\n"},
    {.name = "CommentsAndQuotedAttributesHideTheirMarkup",
     .html = "<!-- <p>hidden</p> --><a href=\"x>y\" title='<b>'>link</a><!DOCTYPE html>",
     .expected = "link\n"},
    {.name = "ALessThanSignThatOpensNoTagIsText", .html = "1 < 2 <3", .expected = "1 < 2 <3\n"},
    {.name = "AnUnclosedScriptHidesTheRest", .html = "shown<script>hidden", .expected = "shown\n"},
    {.name = "NothingToShowIsEmpty", .html = "<p> </p><br>", .expected = ""},
};

class HtmlText : public ::testing::TestWithParam<THtmlCase> {};

TEST_P(HtmlText, IsWhatABrowserShows) {
  // The comparison is exact, so a missing final line end or a doubled empty line fails too.
  EXPECT_EQ(HtmlToText(GetParam().html), GetParam().expected);
}

// The conversion to std::string is needed because the name function has to return one and the
// table holds views.
INSTANTIATE_TEST_SUITE_P(Cases, HtmlText, ::testing::ValuesIn(kHtmlCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
