// The words of the error box, from the facts an error carries: the English
// wording of the file layer, the recipients already delivered, the message
// too large to hold, characters the character set cannot hold, and whatever
// else reaches the one place that shows errors.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "runtime/errors.h"
#include "worded_error.h"

namespace {

template <class TError>
std::string Worded(const TError& error) {
  try {
    throw error;
  } catch (...) {
    return WordedError();
  }
}

std::string Reason(int errorCode) {
  return std::strerror(errorCode);
}

TEST(ErrorText, NamesTheActionTheFilesAndTheSystemsReason) {
  EXPECT_EQ(Worded(EInOutError(TFileAction::Open, "in/message.vtmsg", EACCES)),
            "Cannot open in/message.vtmsg: " + Reason(EACCES) + ".");
  EXPECT_EQ(Worded(EInOutError(TFileAction::Rename, "out/.vt1.0", EIO, "out/a_1.vtmsg")
                       .WithAlreadyDelivered({"anna", "bert"})),
            "Cannot rename out/.vt1.0 to out/a_1.vtmsg (already delivered to anna, bert): " +
                Reason(EIO) + ".");
  EXPECT_EQ(Worded(EInOutError(TFileAction::Flush, "out", EIO).WithAlreadyDelivered({"anna"})),
            "Cannot flush out (already delivered to anna): " + Reason(EIO) + ".");
}

TEST(ErrorText, AFileTooLargeToHoldNamesItsSize) {
  EXPECT_EQ(Worded(ENotEnoughMemory("big.vtmsg", 3221225472LL)),
            "Cannot read big.vtmsg (3221225472 bytes): not enough memory.");
}

TEST(ErrorText, UnencodableCharactersAreShownWithTheirCodePoints) {
  EXPECT_EQ(Worded(EUnencodable({0x20AC, 0x65E5, 0x1F600}, "ISO-8859-1")),
            "The text holds characters that the character set ISO-8859-1 cannot hold: "
            "\u20AC (U+20AC), \u65E5 (U+65E5), \U0001F600 (U+1F600). Nothing was sent.");
}

TEST(ErrorText, AnyOtherErrorShowsItsOwnTextAndAnUnknownOneSaysSo) {
  EXPECT_EQ(Worded(std::runtime_error("something else")), "something else");
  EXPECT_EQ(Worded(42), "An unknown exception was raised.");
}

}  // namespace
