// The message file from a parsed message. Every text goes from UTF-8 into the
// locale's set through one writer that counts what it had to replace, and the
// notice lines are filled from the user's words in one place, so that the
// count speaks only of the message's own characters.

#include "host/message_file_conversion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <span>

#include "host/host_error.h"
#include "host/plain_text.h"

namespace {

// The file format ends at this byte, so no text may carry it.
constexpr char32_t kEndOfFile = 26;
constexpr char kEndOfFileByte = static_cast<char>(kEndOfFile);
constexpr std::size_t kDateLength = 256;

std::string CrLfLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  std::size_t start = 0;
  for (std::size_t end = 0; end < text.size(); ++end) {
    if (text[end] != '\r' && text[end] != '\n') {
      continue;
    }
    lines.append(text.substr(start, end - start));
    lines += "\r\n";
    end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 1 : 0;
    start = end + 1;
  }
  lines.append(text.substr(start));
  return lines;
}

class TSetWriter {
 public:
  explicit TSetWriter(const TCodePage& codePage) : page(codePage) {}

  // The message's own text: a character that the set cannot hold, or a byte
  // 0 or 26, which the file cannot carry, becomes '?' and is counted.
  std::string MessageText(std::string_view utf8) {
    std::string out;
    Convert(utf8, replaced, out);
    return out;
  }
  // Text of several lines, each line end made CR LF, onto the end of out; in
  // UTF-8 in one pass, so that a long body is not copied on the way.
  void AppendMessageLines(std::string_view utf8, std::string& out) {
    if (!page.IsUtf8()) {
      Convert(CrLfLines(utf8), replaced, out);
      return;
    }
    out.reserve(out.size() + utf8.size() + utf8.size() / 16);
    std::size_t start = 0;
    for (std::size_t end = 0; end < utf8.size(); ++end) {
      const char byte = utf8[end];
      if (byte != '\r' && byte != '\n' && byte != '\0' && byte != static_cast<char>(kEndOfFile)) {
        continue;
      }
      out.append(utf8.substr(start, end - start));
      start = end + 1;
      if (byte == '\0' || byte == static_cast<char>(kEndOfFile)) {
        out += '?';
        ++replaced;
        continue;
      }
      out += "\r\n";
      if (byte == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n') {
        start = ++end + 1;
      }
    }
    out.append(utf8.substr(start));
  }

  // The host's words: uncounted, since the count tells of the message.
  std::string Words(std::string_view utf8) const {
    std::size_t lost = 0;
    std::string out;
    Convert(utf8, lost, out);
    return out;
  }

  // The text exactly in the set, or nothing where it loses a character.
  std::optional<std::string> Exact(std::string_view utf8) const {
    std::size_t lost = 0;
    std::string text;
    Convert(utf8, lost, text);
    return lost == 0 ? std::optional(std::move(text)) : std::nullopt;
  }

  std::size_t Replaced() const { return replaced; }

 private:
  void Convert(std::string_view utf8, std::size_t& lost, std::string& out) const {
    if (page.IsUtf8()) {
      AppendWithoutEndBytes(utf8, lost, out);
      return;
    }
    out.reserve(out.size() + utf8.size());
    while (!utf8.empty()) {
      char32_t character = 0;
      const std::size_t length = DecodeUtf8Character(utf8, character);
      const std::string_view sequence = utf8.substr(0, std::max<std::size_t>(length, 1));
      utf8.remove_prefix(sequence.size());
      unsigned char byte = 0;
      if (character == 0 || character == kEndOfFile) {
        out += '?';
        ++lost;
      } else if (length > 0 && page.ByteOf(character, byte)) {
        out += static_cast<char>(byte);
      } else {
        out += '?';
        ++lost;
      }
    }
  }

  // In UTF-8 every character stays; only the bytes the file cannot carry go.
  static void AppendWithoutEndBytes(std::string_view utf8, std::size_t& lost, std::string& out) {
    const std::size_t start = out.size();
    out += utf8;
    for (auto byte = out.begin() + static_cast<std::ptrdiff_t>(start); byte != out.end(); ++byte) {
      if (*byte == '\0' || *byte == static_cast<char>(kEndOfFile)) {
        *byte = '?';
        ++lost;
      }
    }
  }

  const TCodePage& page;
  std::size_t replaced = 0;
};

// A header value on one line, and without the bytes the file cannot carry.
std::string HeaderText(std::string_view text) {
  return OnOneLine(text, std::string_view(&kEndOfFileByte, 1));
}

std::string Utf8OfWords(std::u16string_view words) {
  static const TCodePage utf8("UTF-8");
  return utf8.FromUtf16(words);
}

struct TField {
  std::string_view key;
  std::string value;      // UTF-8
  bool ownWords = false;  // the host's words, not the message's
};

// The words with each {key} they name filled in; an unknown field stays as written.
std::string Filled(std::u16string_view words, std::span<const TField> fields, TSetWriter& writer) {
  const std::string text = Utf8OfWords(words);
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t open = std::min(text.find('{', start), text.size());
    out += writer.Words(std::string_view(text).substr(start, open - start));
    const std::size_t close = text.find('}', open);
    if (open == text.size() || close == std::string::npos) {
      out += writer.Words(std::string_view(text).substr(open));
      break;
    }
    const std::string_view key = std::string_view(text).substr(open + 1, close - open - 1);
    const auto field = std::find_if(fields.begin(), fields.end(), [key](const TField& candidate) {
      return candidate.key == key;
    });
    if (field == fields.end()) {
      out += writer.Words("{");
      start = open + 1;
      continue;
    }
    out +=
        field->ownWords ? writer.Words(field->value) : writer.MessageText(HeaderText(field->value));
    start = close + 1;
  }
  return out;
}

std::string AddressLine(std::string_view address, const TSetWriter& writer,
                        const TCodePage& codePage) {
  std::optional<std::string> line = writer.Exact(HeaderText(address));
  if (!line) {
    throw EHostFailure("The address " + std::string(address) +
                       " cannot be written in the character set " + codePage.Name() +
                       ": a reply to it would go to another address.");
  }
  return std::move(*line);
}

std::string SenderLine(const TIncomingMessage& message, std::string_view ownAddress,
                       const TSetWriter& writer, const TCodePage& codePage) {
  const TMailbox* reply = ReplyMailbox(message);
  if (reply == nullptr) {
    return {};
  }
  // The own address as the user gave it, so that the window sees its own mail.
  const std::string_view address =
      IsOwnAddress(reply->address, ownAddress) ? ownAddress : std::string_view(reply->address);
  return AddressLine(address, writer, codePage);
}

std::vector<std::string> RecipientLines(const TIncomingMessage& message, const TSetWriter& writer,
                                        const TCodePage& codePage) {
  std::vector<std::string> lines;
  for (const TMailboxes* list : {&message.to, &message.cc}) {
    for (const TMailbox& mailbox : *list) {
      // An empty line would end the file's header.
      if (!mailbox.address.empty()) {
        lines.push_back(AddressLine(mailbox.address, writer, codePage));
      }
    }
  }
  return lines;
}

// The local date and time as the locale's LC_TIME writes them; empty where there is none.
std::string DateText(const std::optional<std::time_t>& date) {
  std::tm local{};
  if (!date || localtime_r(&*date, &local) == nullptr) {
    return {};
  }
  std::array<char, kDateLength> text{};
  return std::string(text.data(), std::strftime(text.data(), text.size(), "%x %X", &local));
}

std::string DateLine(const TIncomingMessage& message, TSetWriter& writer) {
  const std::string date = DateText(message.date);
  const std::string subject = writer.MessageText(HeaderText(message.subject));
  if (date.empty() && subject.empty()) {
    // An empty date line would end the header, and the recipients would open the body.
    return writer.Words(" ");
  }
  if (date.empty() || subject.empty()) {
    return date + subject;
  }
  return date + "  " + subject;
}

std::vector<std::string> NoticeLines(const TIncomingMessage& message, const THostWords& words,
                                     TSetWriter& writer) {
  std::vector<std::string> lines;
  for (const TAttachment& attachment : message.attachments) {
    const bool named = !attachment.name.empty();
    const std::array fields{
        TField{"name", named ? attachment.name : Utf8OfWords(words.unnamed), !named},
        TField{"type", attachment.type}, TField{"size", std::to_string(attachment.size), true}};
    lines.push_back(Filled(words.attachment, fields, writer));
  }
  for (const TProtectedPart& part : message.protectedParts) {
    const std::array fields{TField{"type", part.type}};
    const bool isSigned = part.kind == TProtection::Signed;
    lines.push_back(Filled(isSigned ? words.signedPart : words.encryptedPart, fields, writer));
  }
  return lines;
}

std::string Body(const TIncomingMessage& message, const THostWords& words, TSetWriter& writer) {
  const std::string lineEnd = writer.Words("\r\n");
  const std::vector<std::string> notices = NoticeLines(message, words, writer);
  std::string_view text = message.body;
  if (!notices.empty()) {
    text = text.substr(0, text.find_last_not_of("\r\n") + 1);
  }
  std::string body;
  if (message.htmlOnly) {
    body += Filled(words.htmlOnly, {}, writer) + lineEnd;
  }
  writer.AppendMessageLines(text, body);
  if (!text.empty() && !notices.empty()) {
    body += lineEnd + lineEnd;
  }
  for (const std::string& notice : notices) {
    body += notice + lineEnd;
  }
  return body;
}

std::string ReplacedLine(const THostWords& words, TSetWriter& writer, const TCodePage& codePage) {
  const std::array fields{TField{"count", std::to_string(writer.Replaced()), true},
                          TField{"charset", codePage.Name(), true}};
  return Filled(words.replaced, fields, writer) + writer.Words("\r\n");
}

}  // namespace

const TMailbox* ReplyMailbox(const TIncomingMessage& message) {
  if (!message.replyTo.empty()) {
    return &message.replyTo.front();
  }
  return message.from.empty() ? nullptr : &message.from.front();
}

bool IsOwnAddress(std::string_view address, std::string_view ownAddress) {
  const std::size_t at = address.rfind('@');
  const std::size_t ownAt = ownAddress.rfind('@');
  if (at == std::string_view::npos || ownAt == std::string_view::npos) {
    return address == ownAddress;
  }
  return address.substr(0, at) == ownAddress.substr(0, ownAt) &&
         EqualIgnoringCase(address.substr(at), ownAddress.substr(ownAt));
}

TMessageRecord MessageFileOf(const TIncomingMessage& message, std::string_view ownAddress,
                             const THostWords& words, const TCodePage& codePage) {
  TSetWriter writer(codePage);
  TMessageRecord record;
  record.sender = SenderLine(message, ownAddress, writer, codePage);
  record.recipients = RecipientLines(message, writer, codePage);
  record.dateLine = DateLine(message, writer);
  record.body = Body(message, words, writer);
  if (writer.Replaced() > 0) {
    record.body.insert(0, ReplacedLine(words, writer, codePage));
  }
  return record;
}
