// The language table. The launch checks accept exactly these codes.

#include "window/language_table.h"

#include <stdexcept>

namespace {

// Holds the window's texts, one row for each language, and finds a row by its code with a scan
// from the top. The row is returned by reference into this constant table, so it stays valid for
// the whole run.
constexpr TLanguageTexts kLanguages[] = {
    {.code = "N",
     .label1 = u"Van :",
     .label2 = u"Aan :",
     .sendCaption = u"&Verzenden",
     .replyCaption = u"&Antwoorden",
     .bodyName = u"Bericht"},
    {.code = "F",
     .label1 = u"De :",
     .label2 = u"A :",
     .sendCaption = u"&Envoyer",
     .replyCaption = u"&Répondre",
     .bodyName = u"Message"},
    {.code = "E",
     .label1 = u"From :",
     .label2 = u"To :",
     .sendCaption = u"&Send",
     .replyCaption = u"&Reply",
     .bodyName = u"Message"},
    {.code = "D",
     .label1 = u"Von :",
     .label2 = u"Zu :",
     .sendCaption = u"&Senden",
     .replyCaption = u"&Antworten",
     .bodyName = u"Nachricht"},
};

}  // namespace

const TLanguageTexts& LanguageTexts(std::string_view code) {
  for (const TLanguageTexts& texts : kLanguages) {
    // The match is exact: "n" or an empty code reaches the throw below.
    if (texts.code == code) {
      return texts;
    }
  }
  throw std::invalid_argument("unknown language code");
}
