// The context file keeps every value on its own line, whatever a header held.

#include "host/send_context.h"

#include <gtest/gtest.h>

namespace {

TEST(TSendContextTest, ValuesRoundTripAndNoValueSpillsIntoAnotherKey) {
  TSendContext context;
  context.kind = TSendKind::Reply;
  context.created = 1766600000;
  // The CR and the LF each turn into one space, so two spaces stand before "bcc" when the subject
  // is read back. Were the line feed written as it is, the rest of the subject would form a line
  // of its own and be read as the bcc key.
  context.subject = "Hello\r\nbcc = evil@example.org";
  context.messageId = "id1@example.org";
  context.references = {"r1@example.org", "r2@example.org"};
  context.names = {{.name = "Ann\nB", .address = "ann@example.org"},
                   {.name = "No Name Kept", .address = "bad address@example.org"}};
  context.original = "/home/u/Mail/cur/1.a:2,S";

  const TSendContext read = ParseContext(FormatContext(context));
  EXPECT_EQ(read.kind, TSendKind::Reply);
  EXPECT_EQ(read.created, 1766600000);
  EXPECT_EQ(read.subject, "Hello  bcc = evil@example.org");
  EXPECT_TRUE(read.bcc.empty());
  EXPECT_EQ(read.references, context.references);
  // The stored address is in lower case, so the lookup has to ignore case.
  EXPECT_EQ(NameOf(read, "ANN@example.org"), "Ann B");
  // An address with a space in it gets no name back.
  EXPECT_EQ(NameOf(read, "bad address@example.org"), "");
  EXPECT_EQ(read.original, context.original);
}

}  // namespace
