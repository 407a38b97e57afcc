// The language table. The launch checks accept exactly these codes.

#include "window/language_table.h"

#include <stdexcept>

namespace {

constexpr TLanguageTexts kLanguages[] = {
    {.code = "N",
     .label1 = u"Van :",
     .label2 = u"Aan :",
     .sendCaption = u"&Verzenden",
     .replyCaption = u"&Antwoorden"},
    {.code = "F",
     .label1 = u"De :",
     .label2 = u"A :",
     .sendCaption = u"&Envoyer",
     .replyCaption = u"&Répondre"},
    {.code = "E",
     .label1 = u"From :",
     .label2 = u"To :",
     .sendCaption = u"&Send",
     .replyCaption = u"&Reply"},
    {.code = "D",
     .label1 = u"Von :",
     .label2 = u"Zu :",
     .sendCaption = u"&Senden",
     .replyCaption = u"&Antworten"},
};

}  // namespace

const TLanguageTexts& LanguageTexts(std::string_view code) {
  for (const TLanguageTexts& texts : kLanguages) {
    if (texts.code == code) {
      return texts;
    }
  }
  throw std::invalid_argument("unknown language code");
}
