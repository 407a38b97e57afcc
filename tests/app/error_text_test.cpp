// The words of the error box, from the facts an error carries, in each of the
// window's languages: what could not be done to which file, the recipients
// already delivered, the message too large to hold, characters the character
// set cannot hold, and whatever else reaches the one place that shows errors.
// The system's reasons stay as the system gives them.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "runtime/errors.h"
#include "worded_error.h"

namespace {

// Checks the wording of errors by throwing one and comparing the whole sentence that WordedError
// makes of it. Worded throws a copy of its argument and calls WordedError inside the catch block,
// since WordedError is given only the language and has to find the error in flight. The tests put
// their expected text together from literal words and, for file errors, from Reason, which
// supplies the system's own text for an errno value. English applies where a test names no
// language.
template <class TError>
std::string Worded(const TError& error, std::string_view language = "E") {
  try {
    throw error;
  } catch (...) {
    return WordedError(language);
  }
}

// The text of strerror differs between systems, so the expected sentences are built from the same
// call instead of fixed words. The copy into a string matters because a later call may overwrite
// strerror's buffer.
std::string Reason(int errorCode) {
  return std::strerror(errorCode);
}

TEST(ErrorText, NamesTheActionTheFilesAndTheSystemsReason) {
  EXPECT_EQ(Worded(EInOutError(TFileAction::Open, "in/message.vtmsg", EACCES)),
            "Cannot open in/message.vtmsg: " + Reason(EACCES) + ".");
  // The fourth argument is the name the file was to get. Two recipients are joined as "anna, bert"
  // and stand in brackets before the colon, so the reason still ends the sentence.
  EXPECT_EQ(Worded(EInOutError(TFileAction::Rename, "out/.vt1.0", EIO, "out/a_1.vtmsg")
                       .WithAlreadyDelivered({"anna", "bert"})),
            "Cannot rename out/.vt1.0 to out/a_1.vtmsg (already delivered to anna, bert): " +
                Reason(EIO) + ".");
  EXPECT_EQ(Worded(EInOutError(TFileAction::Flush, "out", EIO).WithAlreadyDelivered({"anna"})),
            "Cannot flush out (already delivered to anna): " + Reason(EIO) + ".");
}

// Every file action in every language, each with its own words.
TEST(ErrorText, EveryActionInEveryLanguage) {
  struct TCase {
    std::string_view language;
    TFileAction action;
    std::string expected;  // before ": reason."
  };
  // Six actions in four languages. Rename is not among them, because its sentence needs a second
  // name; the tests before and after this one cover it.
  const TCase cases[] = {
      {"E", TFileAction::Open, "Cannot open f"},
      {"E", TFileAction::Create, "Cannot create f"},
      {"E", TFileAction::Write, "Cannot write f"},
      {"E", TFileAction::Flush, "Cannot flush f"},
      {"E", TFileAction::Read, "Cannot read f"},
      {"E", TFileAction::Close, "Cannot close f"},
      {"N", TFileAction::Open, "Kan f niet openen"},
      {"N", TFileAction::Create, "Kan f niet aanmaken"},
      {"N", TFileAction::Write, "Kan niet naar f schrijven"},
      {"N", TFileAction::Flush, "Kan f niet naar de schijf wegschrijven"},
      {"N", TFileAction::Read, "Kan f niet lezen"},
      {"N", TFileAction::Close, "Kan f niet sluiten"},
      {"F", TFileAction::Open, "Impossible d’ouvrir f"},
      {"F", TFileAction::Create, "Impossible de créer f"},
      {"F", TFileAction::Write, "Impossible d’écrire dans f"},
      {"F", TFileAction::Flush, "Impossible d’enregistrer f sur le disque"},
      {"F", TFileAction::Read, "Impossible de lire f"},
      {"F", TFileAction::Close, "Impossible de fermer f"},
      {"D", TFileAction::Open, "f kann nicht geöffnet werden"},
      {"D", TFileAction::Create, "f kann nicht angelegt werden"},
      {"D", TFileAction::Write, "f kann nicht geschrieben werden"},
      {"D", TFileAction::Flush, "f kann nicht auf den Datenträger geschrieben werden"},
      {"D", TFileAction::Read, "f kann nicht gelesen werden"},
      {"D", TFileAction::Close, "f kann nicht geschlossen werden"},
  };
  for (const TCase& c : cases) {
    // The rows share one expectation, so the trace tells which of them failed.
    SCOPED_TRACE(std::string(c.language) + ": " + c.expected);
    // French puts a no-break space before the colon.
    const std::string colon = c.language == "F" ? "\u00A0: " : ": ";
    EXPECT_EQ(Worded(EInOutError(c.action, "f", ENOSPC), c.language),
              c.expected + colon + Reason(ENOSPC) + ".");
  }
}

TEST(ErrorText, ARenameHalfDoneNamesTargetAndRecipientsInTheLanguage) {
  // One error serves all three languages, as Worded throws a copy and leaves the original alone.
  const EInOutError error =
      EInOutError(TFileAction::Rename, "o/.s", EIO, "o/b_1.vtmsg").WithAlreadyDelivered({"a"});
  const std::string reason = Reason(EIO) + ".";
  EXPECT_EQ(Worded(error, "N"),
            "Kan o/.s niet hernoemen naar o/b_1.vtmsg (al bezorgd bij a): " + reason);
  EXPECT_EQ(Worded(error, "F"),
            "Impossible de renommer o/.s en o/b_1.vtmsg (déjà remis à a)\u00A0: " + reason);
  EXPECT_EQ(Worded(error, "D"),
            "o/.s kann nicht in o/b_1.vtmsg umbenannt werden (bereits an a zugestellt): " + reason);
}

// A name that looks like a field of the words is a name like any other.
TEST(ErrorText, BracesInAFileNameAreShownAsTheyAre) {
  // A name once filled in must not be searched for fields again. Filling {file} first and {target}
  // afterwards would turn "Cannot rename {file} to {target}" into "Cannot rename {target} to
  // {target}" and then into "Cannot rename {file} to {file}".
  EXPECT_EQ(
      Worded(EInOutError(TFileAction::Rename, "{target}", EIO, "{file}")
                 .WithAlreadyDelivered({"{recipients}"})),
      "Cannot rename {target} to {file} (already delivered to {recipients}): " + Reason(EIO) + ".");
}

TEST(ErrorText, AFileTooLargeToHoldNamesItsSize) {
  // 3221225472 is 3 times 2^30, above the 2147483647 that a signed 32-bit number can hold, so a
  // size cut down to one would show here.
  EXPECT_EQ(Worded(ENotEnoughMemory("big.vtmsg", 3221225472LL)),
            "Cannot read big.vtmsg (3221225472 bytes): not enough memory.");
  EXPECT_EQ(Worded(ENotEnoughMemory("big.vtmsg", 3221225472LL), "D"),
            "big.vtmsg kann nicht gelesen werden (3221225472 Bytes): nicht genügend "
            "Arbeitsspeicher.");
}

TEST(ErrorText, UnencodableCharactersAreShownWithTheirCodePoints) {
  // U+1F600 lies above U+FFFF and takes two units in UTF-16; it must still appear as one character
  // with one five-digit code.
  const EUnencodable error({0x20AC, 0x65E5, 0x1F600}, "ISO-8859-1");
  const std::string characters = "\u20AC (U+20AC), \u65E5 (U+65E5), \U0001F600 (U+1F600)";
  EXPECT_EQ(Worded(error),
            "The text holds characters that the character set ISO-8859-1 "
            "cannot hold: " +
                characters + ". Nothing was sent.");
  EXPECT_EQ(Worded(error, "N"),
            "De tekst bevat tekens die de tekenset ISO-8859-1 niet kan "
            "weergeven: " +
                characters + ". Er is niets verzonden.");
  EXPECT_EQ(Worded(error, "F"),
            "Le texte contient des caractères que le jeu de caractères ISO-8859-1 ne peut pas "
            "représenter\u00A0: " +
                characters + ". Rien n’a été envoyé.");
  EXPECT_EQ(Worded(error, "D"),
            "Der Text enthält Zeichen, die der Zeichensatz ISO-8859-1 nicht "
            "darstellen kann: " +
                characters + ". Es wurde nichts gesendet.");
}

TEST(ErrorText, AnyOtherErrorShowsItsOwnTextAndAnUnknownOneSaysSo) {
  EXPECT_EQ(Worded(std::runtime_error("something else")), "something else");
  // An int is no std::exception and has no text of its own, so the fixed sentence of the language
  // appears and 42 does not.
  EXPECT_EQ(Worded(42), "An unknown exception was raised.");
  EXPECT_EQ(Worded(42, "N"), "Er is een onbekende uitzondering opgetreden.");
  EXPECT_EQ(Worded(42, "F"), "Une exception inconnue s’est produite.");
  EXPECT_EQ(Worded(42, "D"), "Eine unbekannte Ausnahme ist aufgetreten.");
}

}  // namespace
