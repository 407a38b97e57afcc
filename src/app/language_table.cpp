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
  std::string choice;
  for (const TLanguage& language : kLanguages) {
    if (!choice.empty()) {
      choice += '|';
    }
    choice += language.code;
  }
  return choice;
}

std::string LanguageCodeList() {
  std::string list;
  const std::span<const TLanguage> languages = Languages();
  for (std::size_t index = 0; index < languages.size(); ++index) {
    if (index > 0) {
      list += index + 1 == languages.size() ? " or " : ", ";
    }
    list += languages[index].code;
  }
  return list;
}
