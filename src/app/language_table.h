#pragma once
// The program's languages, one row each: the launch code that chooses it and
// every text the program shows in it. The launch check accepts exactly these
// codes, and the usage line and its error name them from here. The texts are
// Unicode and reach the toolkit as they are; "&" marks a button's access key.

#include <span>
#include <string>
#include <string_view>

// The words of the error boxes. A word may hold fields in braces, filled in
// by the one place that words errors: {file}, {target}, {recipients}, {size},
// {charset}, {characters}, {text} and {reason}.
struct TErrorWords {
  // What could not be done to {file}; rename also names its {target}.
  std::u16string_view open;
  std::u16string_view create;
  std::u16string_view write;
  std::u16string_view rename;
  std::u16string_view flush;
  std::u16string_view read;
  std::u16string_view close;
  // The {recipients} that have the message although the delivery failed.
  std::u16string_view alreadyDelivered;
  // The {text} above with the system's {reason}, which stays in the language
  // of LC_MESSAGES.
  std::u16string_view withReason;
  // A message file of {size} bytes that memory cannot hold.
  std::u16string_view tooLarge;
  // {characters} of the body that the locale's {charset} cannot hold.
  std::u16string_view unencodable;
  // A Send to nobody.
  std::u16string_view noRecipients;
  std::u16string_view unknown;
};

// The body's context menu; "&" marks an item's access key.
struct TEditMenuWords {
  std::u16string_view undo;
  std::u16string_view redo;
  std::u16string_view cut;
  std::u16string_view copy;
  std::u16string_view paste;
  std::u16string_view erase;
  std::u16string_view selectAll;
};

// The notice lines that the mail host adds to a message file's body, with
// fields in braces: {count}, {charset}, {name}, {type} and {size}.
struct THostWords {
  // {count} characters of the message that the locale's {charset} cannot hold.
  std::u16string_view replaced;
  // Heads the text of a message that has only an HTML version.
  std::u16string_view htmlOnly;
  // One attachment, which a reply never sends on.
  std::u16string_view attachment;
  // An attachment's {name} where the message gives none.
  std::u16string_view unnamed;
  std::u16string_view signedPart;
  std::u16string_view encryptedPart;
};

struct TLanguage {
  std::string_view code;
  // The language's English name, for --help.
  std::string_view name;
  std::u16string_view label1;
  std::u16string_view label2;
  std::u16string_view sendCaption;
  std::u16string_view replyCaption;
  // The accessible name of the body, which has no label on screen.
  std::u16string_view bodyName;
  TEditMenuWords menu;
  TErrorWords errors;
  THostWords host;
};

std::span<const TLanguage> Languages();
// The row for a launch code, or nullptr for a code that is none of them.
const TLanguage* FindLanguage(std::string_view code);

// The codes joined as the usage line writes them: "N|F|E|D".
std::string LanguageCodeChoice();
// The codes as a sentence writes them: "N, F, E or D".
std::string LanguageCodeList();
