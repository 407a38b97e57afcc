// mailto: URIs taken apart as a mail client that gets one from a web page must.

#include "host/mailto_uri.h"

#include <gtest/gtest.h>

#include "host/host_error.h"

namespace {

using TList = std::vector<std::string>;

// Addresses before the '?' and those in a to field both end up in to, split at commas. An escaped
// '@' (%40) is decoded inside the quoted local part, an escaped '&' (%26) does not start a new
// field, and a field that is not known is passed over without an error.
TEST(TMailtoUriTest, EveryFieldIsDecoded) {
  const struct {
    const char* uri;
    TList to;
    TList cc;
    TList bcc;
    const char* subject;
    const char* body;
    // Expected without angle brackets, although the URI carries them as %3C and %3E.
    const char* inReplyTo;
  } cases[] = {
      {"mailto:a@example.org", {"a@example.org"}, {}, {}, "", "", ""},
      {"MAILTO:a@example.org,%20b@example.org",
       {"a@example.org", "b@example.org"},
       {},
       {},
       "",
       "",
       ""},
      {"mailto:?to=a@example.org&cc=c@example.org&bcc=h@example.org,i@example.org",
       {"a@example.org"},
       {"c@example.org"},
       {"h@example.org", "i@example.org"},
       "",
       "",
       ""},
      {"mailto:a@example.org?subject=Caf%C3%A9%20%26%20more&body=line%201%0D%0Aline%202",
       {"a@example.org"},
       {},
       {},
       "Café & more",
       "line 1\r\nline 2",
       ""},
      {"mailto:a@example.org?In-Reply-To=%3C3469A91.D10AF4C%40example.com%3E",
       {"a@example.org"},
       {},
       {},
       "",
       "",
       "3469A91.D10AF4C@example.com"},
      {"mailto:%22not%40me%22@example.org?x-unknown=1",
       {"\"not@me\"@example.org"},
       {},
       {},
       "",
       "",
       ""},
      {"mailto:?subject=no%20one", {}, {}, {}, "no one", "", ""},
  };
  for (const auto& testCase : cases) {
    // Names the URI in the output of every check below, as the loop index would not show.
    SCOPED_TRACE(testCase.uri);
    ASSERT_TRUE(IsMailtoUri(testCase.uri));
    const TMailtoFields fields = ParseMailtoUri(testCase.uri);
    EXPECT_EQ(fields.to, testCase.to);
    EXPECT_EQ(fields.cc, testCase.cc);
    EXPECT_EQ(fields.bcc, testCase.bcc);
    EXPECT_EQ(fields.subject, testCase.subject);
    EXPECT_EQ(fields.body, testCase.body);
    EXPECT_EQ(fields.inReplyTo, testCase.inReplyTo);
  }
}

// Three ways to break an escape: '%' as the last character, '%' with one hex digit before '@', and
// '%' followed by letters that are not hex digits.
TEST(TMailtoUriTest, ABrokenEscapeIsAUsageError) {
  for (const char* uri : {"mailto:a@example.org?subject=100%", "mailto:a%4@example.org",
                          "mailto:a@example.org?body=%zz"}) {
    EXPECT_THROW(ParseMailtoUri(uri), EHostUsage) << uri;
  }
  EXPECT_FALSE(IsMailtoUri("a@example.org"));
  // Shorter than the scheme itself, so a prefix test must cope with a string that ends early.
  EXPECT_FALSE(IsMailtoUri("mail"));
}

}  // namespace
