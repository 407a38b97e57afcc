// The language table. A new language is one more row here.

#include "app/language_table.h"

namespace {

// Holds the window, menu, error and notice texts in four languages as one constant array, and
// answers questions about its rows. FindLanguage picks the row for a launch code, Languages lets a
// caller walk the rows, and JoinCodes builds both code lists from them, so an added row is
// accepted at launch and named in the usage text with no other change. The rows never change at
// run time, and their views point at string literals, so they stay valid for the whole program.
// Error texts get their braced fields filled in by name: a translation may move a field within its
// sentence but must keep its spelling.
constexpr TLanguage kLanguages[] = {
    {.code = "N",
     .name = "Dutch",
     .label1 = u"Van :",
     .label2 = u"Aan :",
     .sendCaption = u"&Verzenden",
     .replyCaption = u"&Antwoorden",
     .bodyName = u"Bericht",
     .menu = {.undo = u"&Ongedaan maken",
              .redo = u"Opn&ieuw",
              .cut = u"K&nippen",
              .copy = u"&Kopiëren",
              .paste = u"&Plakken",
              .erase = u"&Verwijderen",
              .selectAll = u"Alles &selecteren"},
     .errors = {.open = u"Kan {file} niet openen",
                .create = u"Kan {file} niet aanmaken",
                .write = u"Kan niet naar {file} schrijven",
                .rename = u"Kan {file} niet hernoemen naar {target}",
                .flush = u"Kan {file} niet naar de schijf wegschrijven",
                .read = u"Kan {file} niet lezen",
                .close = u"Kan {file} niet sluiten",
                .alreadyDelivered = u"al bezorgd bij {recipients}",
                .withReason = u"{text}: {reason}.",
                .tooLarge = u"Kan {file} niet lezen ({size} bytes): niet genoeg geheugen.",
                .unencodable = u"De tekst bevat tekens die de tekenset {charset} niet kan "
                               u"weergeven: {characters}. Er is niets verzonden.",
                .noRecipients = u"Het bericht heeft geen ontvangers. Er is niets verzonden.",
                .unknown = u"Er is een onbekende uitzondering opgetreden."},
     .host = {.replaced = u"{count} tekens van dit bericht kan de tekenset {charset} niet "
                          u"weergeven; ze staan er als \"?\".",
              .htmlOnly =
                  u"Dit bericht heeft alleen een HTML-versie; hieronder staat de tekst ervan.",
              .attachment = u"Bijlage: {name} ({type}, {size} bytes)",
              .unnamed = u"zonder naam",
              .signedPart = u"Ondertekend deel ({type}); de handtekening is niet gecontroleerd.",
              .encryptedPart = u"Versleuteld deel ({type}); het kan hier niet worden getoond."}},
    {.code = "F",
     .name = "French",
     .label1 = u"De :",
     .label2 = u"A :",
     .sendCaption = u"&Envoyer",
     .replyCaption = u"&Répondre",
     .bodyName = u"Message",
     .menu = {.undo = u"&Annuler",
              .redo = u"&Rétablir",
              .cut = u"Co&uper",
              .copy = u"&Copier",
              .paste = u"C&oller",
              .erase = u"&Supprimer",
              .selectAll = u"&Tout sélectionner"},
     .errors = {.open = u"Impossible d’ouvrir {file}",
                .create = u"Impossible de créer {file}",
                .write = u"Impossible d’écrire dans {file}",
                .rename = u"Impossible de renommer {file} en {target}",
                .flush = u"Impossible d’enregistrer {file} sur le disque",
                .read = u"Impossible de lire {file}",
                .close = u"Impossible de fermer {file}",
                .alreadyDelivered = u"déjà remis à {recipients}",
                .withReason = u"{text}\u00A0: {reason}.",
                .tooLarge =
                    u"Impossible de lire {file} ({size} octets)\u00A0: mémoire insuffisante.",
                .unencodable = u"Le texte contient des caractères que le jeu de caractères "
                               u"{charset} ne peut pas représenter\u00A0: {characters}. Rien "
                               u"n’a été envoyé.",
                .noRecipients = u"Le message n’a aucun destinataire. Rien n’a été envoyé.",
                .unknown = u"Une exception inconnue s’est produite."},
     .host = {.replaced =
                  u"{count} caractères de ce message ne peuvent pas être représentés dans le jeu "
                  u"de caractères {charset}\u00A0; ils apparaissent comme «\u00A0?\u00A0».",
              .htmlOnly = u"Ce message n’a qu’une version HTML\u00A0; en voici le texte.",
              .attachment = u"Pièce jointe\u00A0: {name} ({type}, {size} octets)",
              .unnamed = u"sans nom",
              .signedPart = u"Partie signée ({type})\u00A0; la signature n’a pas été vérifiée.",
              .encryptedPart =
                  u"Partie chiffrée ({type})\u00A0; elle ne peut pas être affichée ici."}},
    {.code = "E",
     .name = "English",
     .label1 = u"From :",
     .label2 = u"To :",
     .sendCaption = u"&Send",
     .replyCaption = u"&Reply",
     .bodyName = u"Message",
     .menu = {.undo = u"&Undo",
              .redo = u"&Redo",
              .cut = u"Cu&t",
              .copy = u"&Copy",
              .paste = u"&Paste",
              .erase = u"&Delete",
              .selectAll = u"Select &All"},
     .errors = {.open = u"Cannot open {file}",
                .create = u"Cannot create {file}",
                .write = u"Cannot write {file}",
                .rename = u"Cannot rename {file} to {target}",
                .flush = u"Cannot flush {file}",
                .read = u"Cannot read {file}",
                .close = u"Cannot close {file}",
                .alreadyDelivered = u"already delivered to {recipients}",
                .withReason = u"{text}: {reason}.",
                .tooLarge = u"Cannot read {file} ({size} bytes): not enough memory.",
                .unencodable = u"The text holds characters that the character set {charset} "
                               u"cannot hold: {characters}. Nothing was sent.",
                .noRecipients = u"The message has no recipients. Nothing was sent.",
                .unknown = u"An unknown exception was raised."},
     .host = {.replaced = u"{count} characters of this message cannot be shown in the character "
                          u"set {charset}; they appear as \"?\".",
              .htmlOnly = u"This message has only an HTML version; its text follows.",
              .attachment = u"Attachment: {name} ({type}, {size} bytes)",
              .unnamed = u"no name",
              .signedPart = u"Signed part ({type}); the signature was not checked.",
              .encryptedPart = u"Encrypted part ({type}); it cannot be shown here."}},
    {.code = "D",
     .name = "German",
     .label1 = u"Von :",
     .label2 = u"Zu :",
     .sendCaption = u"&Senden",
     .replyCaption = u"&Antworten",
     .bodyName = u"Nachricht",
     .menu = {.undo = u"&Rückgängig",
              .redo = u"Wieder&herstellen",
              .cut = u"&Ausschneiden",
              .copy = u"&Kopieren",
              .paste = u"Einf&ügen",
              .erase = u"&Löschen",
              .selectAll = u"Alles au&swählen"},
     .errors = {.open = u"{file} kann nicht geöffnet werden",
                .create = u"{file} kann nicht angelegt werden",
                .write = u"{file} kann nicht geschrieben werden",
                .rename = u"{file} kann nicht in {target} umbenannt werden",
                .flush = u"{file} kann nicht auf den Datenträger geschrieben werden",
                .read = u"{file} kann nicht gelesen werden",
                .close = u"{file} kann nicht geschlossen werden",
                .alreadyDelivered = u"bereits an {recipients} zugestellt",
                .withReason = u"{text}: {reason}.",
                .tooLarge = u"{file} kann nicht gelesen werden ({size} Bytes): nicht genügend "
                            u"Arbeitsspeicher.",
                .unencodable = u"Der Text enthält Zeichen, die der Zeichensatz {charset} nicht "
                               u"darstellen kann: {characters}. Es wurde nichts gesendet.",
                .noRecipients = u"Die Nachricht hat keine Empfänger. Es wurde nichts gesendet.",
                .unknown = u"Eine unbekannte Ausnahme ist aufgetreten."},
     .host = {.replaced = u"{count} Zeichen dieser Nachricht kann der Zeichensatz {charset} nicht "
                          u"darstellen; sie erscheinen als \"?\".",
              .htmlOnly = u"Diese Nachricht hat nur eine HTML-Fassung; ihr Text folgt.",
              .attachment = u"Anhang: {name} ({type}, {size} Bytes)",
              .unnamed = u"ohne Namen",
              .signedPart = u"Signierter Teil ({type}); die Signatur wurde nicht geprüft.",
              .encryptedPart =
                  u"Verschlüsselter Teil ({type}); er kann hier nicht angezeigt werden."}},
};

// The codes in row order, between each two the separator, before the last one
// the last separator.
std::string JoinCodes(std::string_view separator, std::string_view lastSeparator) {
  // Starts empty and grows by one code per row, so the result owns its characters and does not
  // depend on the separators after the call.
  std::string joined;
  // Taken from the array itself, so the place of the last separator moves along when a row is
  // added or removed.
  const std::size_t count = std::size(kLanguages);
  // Runs by index, not over the rows directly, because the separator depends on a code's position.
  // With the four rows, ", " and " or " it builds "N", "N, F", "N, F, E" and then "N, F, E or D".
  for (std::size_t index = 0; index < count; ++index) {
    // The separator goes in front of a code, so the first code has none before it and nothing
    // trails after the last. A table of one row would give the bare code.
    if (index > 0) {
      // The sum and the comparison bind before the choice, and the append comes last. With four
      // rows, index 1 gives 2 and index 2 gives 3, which take the plain separator; index 3 gives
      // 4, equal to count, and takes the last one. With two rows the only separator would be the
      // last one, as in "N or F".
      joined += index + 1 == count ? lastSeparator : separator;
    }
    joined += kLanguages[index].code;
  }
  return joined;
}

}  // namespace

// The span covers the array in place, so walking it copies no row and follows the order in which
// the rows are written; the help text lists the languages in that same order. A member that a row
// leaves out still compiles and reaches the caller as an empty view, so a new row has to be
// checked against the struct by hand.
std::span<const TLanguage> Languages() {
  return kLanguages;
}

// Searches from the first row and stops at the first match, so codes must be unique: a second row
// with the same code could never be chosen, though both code lists would still name it. The
// pointer leads into the constant table; the caller neither frees it nor has to copy the row, and
// launch settings keep it as it is.
const TLanguage* FindLanguage(std::string_view code) {
  // Bound by reference because the address of the row is returned: a copy made for the loop would
  // be gone once the function ends, leaving the caller a dangling pointer.
  for (const TLanguage& language : kLanguages) {
    // An exact comparison of the whole code, case included: "N" finds the first row, while "n" and
    // "NF" find none.
    if (language.code == code) {
      return &language;
    }
  }
  // The launch check turns this into its unknown language failure, so a caller has to test the
  // result before it reads a text from it.
  return nullptr;
}

// Passes the same separator twice, so the last code is set off like the others, as a choice in a
// usage line needs.
std::string LanguageCodeChoice() {
  return JoinCodes("|", "|");
}

// The last separator brings its own spaces and takes the place of the comma, which gives "E or D"
// and not "E, or D". The text is made to stand in the middle of a sentence, as in the launch error
// for an unknown code.
std::string LanguageCodeList() {
  return JoinCodes(", ", " or ");
}
