// The language table. A new language is one more row here.

#include "app/language_table.h"

namespace {

constexpr TLanguage kLanguages[] = {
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

// The codes in row order, between each two the separator, before the last one
// the last separator.
std::string JoinCodes(std::string_view separator, std::string_view lastSeparator) {
  std::string joined;
  const std::size_t count = std::size(kLanguages);
  for (std::size_t index = 0; index < count; ++index) {
    if (index > 0) {
      joined += index + 1 == count ? lastSeparator : separator;
    }
    joined += kLanguages[index].code;
  }
  return joined;
}

}  // namespace

std::span<const TLanguage> Languages() {
  return kLanguages;
}

const TLanguage* FindLanguage(std::string_view code) {
  for (const TLanguage& language : kLanguages) {
    if (language.code == code) {
      return &language;
    }
  }
  return nullptr;
}

std::string LanguageCodeChoice() {
  return JoinCodes("|", "|");
}

std::string LanguageCodeList() {
  return JoinCodes(", ", " or ");
}
