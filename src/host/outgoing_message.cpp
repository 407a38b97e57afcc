// The message that one Send becomes, built through GMime, and the small texts
// around it: the reply subject, the outbox body as UTF-8 with LF breaks, and a
// fresh Message-ID. The transfer encoding is chosen here, not left to GMime,
// so that 7bit is used only where every line is known to fit.

#include "host/outgoing_message.h"

#include <algorithm>
#include <array>
#include <string>

#include "host/gmime_object.h"
#include "host/plain_text.h"

namespace {

// RFC 5322's longest line, without its line break.
constexpr std::size_t kLongestLine = 998;
// Where an own address names no usable domain, the ids still need one; .invalid
// can never clash with a real host.
constexpr const char* kFallbackDomain = "localhost.invalid";

std::string Bracketed(std::string_view id) {
  return "<" + OnOneLine(id) + ">";
}

bool IsSevenBit(std::string_view body) {
  return std::all_of(body.begin(), body.end(), [](char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value != 0 && value < 0x80;
  });
}

bool LinesFit(std::string_view body) {
  std::size_t start = 0;
  while (start <= body.size()) {
    const std::size_t end = std::min(body.find('\n', start), body.size());
    if (end - start > kLongestLine) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Mail carries lines, and the transport ends an unended last line anyway;
// ending it here makes every encoding decode to the same text.
std::string WithLastLineEnded(std::string_view body) {
  std::string ended(body);
  if (!ended.empty() && ended.back() != '\n') {
    ended += '\n';
  }
  return ended;
}

// 7bit keeps the body readable as it stands; quoted-printable takes any bytes
// and any line length, and stays mostly readable where base64 would not.
GMimeContentEncoding EncodingOf(std::string_view body) {
  const bool plain = IsSevenBit(body) && body.find('\r') == std::string_view::npos;
  return plain && LinesFit(body) ? GMIME_CONTENT_ENCODING_7BIT
                                 : GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE;
}

TGObject<GMimeTextPart> TextPart(std::string_view body) {
  TGObject<GMimeTextPart> part(g_mime_text_part_new_with_subtype("plain"));
  g_mime_text_part_set_charset(part.get(), IsSevenBit(body) ? "us-ascii" : "utf-8");
  TGObject<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(body.data(), body.size()));
  TGObject<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(GMIME_PART(part.get()), content.get());
  g_mime_part_set_content_encoding(GMIME_PART(part.get()), EncodingOf(body));
  return part;
}

void AddMailbox(GMimeMessage* message, GMimeAddressType type, const TMailbox& mailbox) {
  g_mime_message_add_mailbox(message, type, OnOneLine(mailbox.name).c_str(),
                             OnOneLine(mailbox.address).c_str());
}

void SetDate(GMimeMessage* message, std::time_t date) {
  GDateTime* local = g_date_time_new_from_unix_local(static_cast<gint64>(date));
  if (local == nullptr) {
    return;
  }
  g_mime_message_set_date(message, local);
  g_date_time_unref(local);
}

void SetThreading(GMimeMessage* message, const TOutgoingMessage& outgoing) {
  GMimeObject* object = GMIME_OBJECT(message);
  if (!outgoing.inReplyTo.empty()) {
    g_mime_object_set_header(object, "In-Reply-To", Bracketed(outgoing.inReplyTo).c_str(), nullptr);
  }
  std::string references;
  for (const std::string& id : outgoing.references) {
    if (id.empty()) {
      continue;
    }
    references += (references.empty() ? "" : " ") + Bracketed(id);
  }
  if (!references.empty()) {
    g_mime_object_set_header(object, "References", references.c_str(), nullptr);
  }
}

// Only ASCII letters fold: a locale's tolower could turn a byte of a UTF-8
// sequence into another.
char AsciiLower(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// GMime's default format options write LF line ends.
std::string Serialized(GMimeObject* object) {
  TGObject<GMimeStream> stream(g_mime_stream_mem_new());
  g_mime_object_write_to_stream(object, nullptr, stream.get());
  const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

// The prefix at the start of text, up to and with its colon: one of the
// words, any blanks, then ':'. Zero where none is there.
std::size_t ReplyPrefixLength(std::string_view text) {
  static constexpr std::array<std::string_view, 6> kWords = {"re",
                                                             "aw",
                                                             "sv",
                                                             "antw",
                                                             "r\xC3\xA9"
                                                             "f",
                                                             "r\xC3\x89"
                                                             "f"};
  for (std::string_view word : kWords) {
    if (text.size() < word.size()) {
      continue;
    }
    const bool same = std::equal(word.begin(), word.end(), text.begin(),
                                 [](char w, char t) { return w == AsciiLower(t); });
    if (!same) {
      continue;
    }
    std::size_t end = word.size();
    while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) {
      ++end;
    }
    if (end < text.size() && text[end] == ':') {
      return end + 1;
    }
  }
  return 0;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// CharacterOf gives 0 for a byte of no character, and for byte 0 itself.
std::string SingleByteToUtf8(std::string_view bytes, const TCodePage& codePage) {
  std::string text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    const char32_t character = codePage.CodePointOf(value);
    AppendUtf8Character(character == 0 && value != 0 ? kReplacementCharacter : character, text);
  }
  return text;
}

bool IsDomainByte(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.';
}

std::string IdDomain(std::string_view ownAddress) {
  const std::size_t at = ownAddress.rfind('@');
  if (at == std::string_view::npos) {
    return kFallbackDomain;
  }
  const std::string_view domain = ownAddress.substr(at + 1);
  const bool usable = !domain.empty() && domain.front() != '.' && domain.back() != '.' &&
                      std::all_of(domain.begin(), domain.end(), IsDomainByte);
  return usable ? std::string(domain) : kFallbackDomain;
}

}  // namespace

std::string BuildOutgoingMessage(const TOutgoingMessage& outgoing) {
  TGObject<GMimeMessage> message(g_mime_message_new(TRUE));
  AddMailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, outgoing.from);
  for (const TMailbox& recipient : outgoing.cc) {
    AddMailbox(message.get(), GMIME_ADDRESS_TYPE_CC, recipient);
  }
  for (const TMailbox& recipient : outgoing.to) {
    AddMailbox(message.get(), GMIME_ADDRESS_TYPE_TO, recipient);
  }
  g_mime_message_set_subject(message.get(), OnOneLine(outgoing.subject).c_str(), "utf-8");
  SetDate(message.get(), outgoing.date);
  g_mime_message_set_message_id(message.get(), OnOneLine(outgoing.messageId).c_str());
  SetThreading(message.get(), outgoing);
  g_mime_object_set_header(GMIME_OBJECT(message.get()), "MIME-Version", "1.0", nullptr);
  TGObject<GMimeTextPart> body = TextPart(WithLastLineEnded(outgoing.body));
  g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(body.get()));
  return Serialized(GMIME_OBJECT(message.get()));
}

std::string ReplySubject(std::string_view subject) {
  std::string_view rest = WithoutLeadingBlanks(subject);
  for (std::size_t prefix = ReplyPrefixLength(rest); prefix != 0;
       prefix = ReplyPrefixLength(rest)) {
    rest = WithoutLeadingBlanks(rest.substr(prefix));
  }
  return "Re: " + std::string(rest);
}

std::string BodyForMail(std::string_view outboxBody, const TCodePage& codePage) {
  if (codePage.IsUtf8()) {
    return LfLineEnds(outboxBody);
  }
  return LfLineEnds(SingleByteToUtf8(outboxBody, codePage));
}

std::string NewMessageId(std::string_view ownAddress) {
  TGString id(g_mime_utils_generate_message_id(IdDomain(ownAddress).c_str()));
  return std::string(id.get());
}
