// Reading a message through GMime: the headers into mailboxes and ids, then
// one walk over the MIME tree that sorts every leaf into text that is shown
// and parts that are listed. Text that GMime leaves in no known charset is
// guessed at and made valid UTF-8 here, so that no layer above meets a broken
// sequence.

#include "host/incoming_message.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "host/flowed_text.h"
#include "host/gmime_object.h"
#include "host/host_error.h"
#include "host/html_text.h"
#include "host/plain_text.h"
#include "runtime/code_page.h"
#include "runtime/file_handle.h"

namespace {

// Nesting deeper than any mail program writes is listed rather than walked.
constexpr int kDeepestPart = 32;
// What a read asks for beyond what the file measured, to find its end.
constexpr guint kReadStep = 64 * 1024;

struct TReferencesFree {
  void operator()(GMimeReferences* references) const { g_mime_references_free(references); }
};

std::string Utf8Of(const char* text) {
  return text == nullptr ? std::string() : ValidUtf8(text);
}

// Text in a charset nobody named: GMime picks the one that fits it best. Its
// answer ends at a byte 0, so the text goes to it a piece between zeros at a time.
std::string GuessedUtf8(std::string_view text) {
  std::string guessed;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\0', start), text.size());
    if (end > start) {
      const TGString piece(g_mime_utils_decode_8bit(nullptr, text.data() + start, end - start));
      guessed += piece ? piece.get() : "";
    }
    if (end < text.size()) {
      guessed += '\0';
    }
    start = end + 1;
  }
  return ValidUtf8(guessed);
}

bool SameWord(const char* value, std::string_view word) {
  return value != nullptr && LowerCase(value) == word;
}

std::string MimeType(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (type == nullptr) {
    return "application/octet-stream";
  }
  const TGString text(g_mime_content_type_get_mime_type(type));
  return LowerCase(text ? text.get() : "application/octet-stream");
}

std::string NameOf(GMimeObject* object) {
  const char* name = g_mime_object_get_content_disposition_parameter(object, "filename");
  if (name == nullptr) {
    name = g_mime_object_get_content_type_parameter(object, "name");
  }
  return Utf8Of(name);
}

std::uint64_t Counted(gssize written) {
  return written > 0 ? static_cast<std::uint64_t>(written) : 0;
}

std::uint64_t DecodedSize(GMimeObject* object) {
  const TGObject<GMimeStream> sink(g_mime_stream_null_new());
  if (GMIME_IS_PART(object)) {
    GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(object));
    return content == nullptr ? 0
                              : Counted(g_mime_data_wrapper_write_to_stream(content, sink.get()));
  }
  if (GMIME_IS_MESSAGE_PART(object)) {
    GMimeMessage* message = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
    return message == nullptr
               ? 0
               : Counted(g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, sink.get()));
  }
  return Counted(g_mime_object_write_to_stream(object, nullptr, sink.get()));
}

TAttachment AttachmentOf(GMimeObject* object) {
  return {.name = NameOf(object), .type = MimeType(object), .size = DecodedSize(object)};
}

// The part's content with its transfer encoding undone and its charset turned
// into UTF-8; a charset that is not named, or not known, is guessed.
std::string Utf8Content(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (content == nullptr) {
    return {};
  }
  // Room for the decoded text at once: a stream that grows by doubling copies
  // a long body again and again.
  const gint64 encodedLength = g_mime_stream_length(g_mime_data_wrapper_get_stream(content));
  const TGObject<GMimeStream> memory(g_mime_stream_mem_new_with_byte_array(
      g_byte_array_sized_new(static_cast<guint>(std::max<gint64>(encodedLength, 0)))));
  const TGObject<GMimeStream> filtered(g_mime_stream_filter_new(memory.get()));
  const char* charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
  bool known = SameWord(charset, "utf-8");
  if (charset != nullptr && !known) {
    const TGObject<GMimeFilter> filter(g_mime_filter_charset_new(charset, "UTF-8"));
    if (filter) {
      g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered.get()), filter.get());
      known = true;
    }
  }
  g_mime_data_wrapper_write_to_stream(content, filtered.get());
  g_mime_stream_flush(filtered.get());
  const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
  const std::string_view text(reinterpret_cast<const char*>(bytes->data), bytes->len);
  return known || IsValidUtf8(text) ? ValidUtf8(text) : GuessedUtf8(text);
}

// The text ending in exactly one line end, or nothing, so that parts join evenly.
std::string EndedText(std::string text) {
  const std::size_t last = text.find_last_not_of('\n');
  if (last == std::string::npos) {
    return {};
  }
  text.resize(last + 1);
  text += '\n';
  return text;
}

std::string PlainText(GMimePart* part) {
  std::string text = LfLineEnds(Utf8Content(part));
  GMimeObject* object = GMIME_OBJECT(part);
  if (SameWord(g_mime_object_get_content_type_parameter(object, "format"), "flowed")) {
    const bool deleteSpace =
        SameWord(g_mime_object_get_content_type_parameter(object, "delsp"), "yes");
    text = UnflowText(text, deleteSpace ? TDeleteSpace::Yes : TDeleteSpace::No);
  }
  return EndedText(std::move(text));
}

bool IsInlineText(GMimeObject* object, std::string_view type) {
  return GMIME_IS_PART(object) && !g_mime_part_is_attachment(GMIME_PART(object)) &&
         MimeType(object) == type;
}

bool ContainsPlainText(GMimeObject* object, int depth) {
  if (depth > kDeepestPart || GMIME_IS_MULTIPART_ENCRYPTED(object)) {
    return false;
  }
  if (!GMIME_IS_MULTIPART(object)) {
    return IsInlineText(object, "text/plain");
  }
  GMimeMultipart* multipart = GMIME_MULTIPART(object);
  // Of a signed part only the content is ever shown.
  const int shown = GMIME_IS_MULTIPART_SIGNED(object) ? 1 : g_mime_multipart_get_count(multipart);
  for (int i = 0; i < std::min(shown, g_mime_multipart_get_count(multipart)); ++i) {
    if (ContainsPlainText(g_mime_multipart_get_part(multipart, i), depth + 1)) {
      return true;
    }
  }
  return false;
}

enum class TLeafKind { Plain, Html, Listed };

struct TLeaf {
  TLeafKind kind;
  std::string text;  // the plain text, or the HTML source
  TAttachment part;  // what a listed part, or an unused HTML one, shows
};

class TPartWalk {
 public:
  void Walk(GMimeObject* object, int depth) {
    if (depth > kDeepestPart) {
      List(object);
    } else if (GMIME_IS_MULTIPART_SIGNED(object)) {
      WalkSigned(GMIME_MULTIPART(object), depth);
    } else if (GMIME_IS_MULTIPART_ENCRYPTED(object)) {
      protectedParts.push_back({TProtection::Encrypted, MimeType(object)});
    } else if (GMIME_IS_MULTIPART(object)) {
      WalkMultipart(GMIME_MULTIPART(object), depth);
    } else if (GMIME_IS_APPLICATION_PKCS7_MIME(object)) {
      WalkPkcs7(object);
    } else if (GMIME_IS_PART(object)) {
      WalkLeaf(GMIME_PART(object));
    } else {
      List(object);
    }
  }

  std::vector<TLeaf> leaves;
  std::vector<TProtectedPart> protectedParts;

 private:
  void List(GMimeObject* object) {
    leaves.push_back({TLeafKind::Listed, {}, AttachmentOf(object)});
  }

  void WalkSigned(GMimeMultipart* multipart, int depth) {
    protectedParts.push_back({TProtection::Signed, MimeType(GMIME_OBJECT(multipart))});
    if (g_mime_multipart_get_count(multipart) > GMIME_MULTIPART_SIGNED_CONTENT) {
      Walk(g_mime_multipart_get_part(multipart, GMIME_MULTIPART_SIGNED_CONTENT), depth + 1);
    }
  }

  void WalkMultipart(GMimeMultipart* multipart, int depth) {
    const int count = g_mime_multipart_get_count(multipart);
    if (count == 0) {
      return;
    }
    if (MimeType(GMIME_OBJECT(multipart)) != "multipart/alternative") {
      for (int i = 0; i < count; ++i) {
        Walk(g_mime_multipart_get_part(multipart, i), depth + 1);
      }
      return;
    }
    // The plain version where there is one, else the last: the richest, by RFC 2046.
    int chosen = count - 1;
    for (int i = count - 1; i >= 0; --i) {
      if (ContainsPlainText(g_mime_multipart_get_part(multipart, i), depth + 1)) {
        chosen = i;
      }
    }
    Walk(g_mime_multipart_get_part(multipart, chosen), depth + 1);
  }

  void WalkPkcs7(GMimeObject* object) {
    const GMimeSecureMimeType kind =
        g_mime_application_pkcs7_mime_get_smime_type(GMIME_APPLICATION_PKCS7_MIME(object));
    if (kind == GMIME_SECURE_MIME_TYPE_ENVELOPED_DATA) {
      protectedParts.push_back({TProtection::Encrypted, MimeType(object)});
    } else if (kind == GMIME_SECURE_MIME_TYPE_SIGNED_DATA) {
      protectedParts.push_back({TProtection::Signed, MimeType(object)});
    } else {
      List(object);
    }
  }

  void WalkLeaf(GMimePart* part) {
    GMimeObject* object = GMIME_OBJECT(part);
    if (IsInlineText(object, "text/plain")) {
      leaves.push_back({TLeafKind::Plain, PlainText(part), {}});
    } else if (IsInlineText(object, "text/html")) {
      leaves.push_back({TLeafKind::Html, Utf8Content(part), AttachmentOf(object)});
    } else {
      List(object);
    }
  }
};

void AppendJoined(std::string& body, std::string text) {
  if (text.empty()) {
    return;
  }
  if (body.empty()) {
    body = std::move(text);
    return;
  }
  { body += '\n'; }
  body += text;
}

void TakeBody(const std::vector<TLeaf>& leaves, TIncomingMessage& message) {
  const bool plain = std::any_of(leaves.begin(), leaves.end(),
                                 [](const TLeaf& leaf) { return leaf.kind == TLeafKind::Plain; });
  for (const TLeaf& leaf : leaves) {
    if (leaf.kind == TLeafKind::Plain) {
      AppendJoined(message.body, leaf.text);
    } else if (leaf.kind == TLeafKind::Html && !plain) {
      AppendJoined(message.body, EndedText(LfLineEnds(HtmlToText(leaf.text))));
      message.htmlOnly = true;
    } else {
      message.attachments.push_back(leaf.part);
    }
  }
}

void AppendMailbox(InternetAddress* address, TMailboxes& mailboxes) {
  if (!INTERNET_ADDRESS_IS_MAILBOX(address)) {
    return;
  }
  mailboxes.push_back(
      {.name = Utf8Of(internet_address_get_name(address)),
       .address = Utf8Of(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)))});
}

// The mailboxes of a list, those of its groups among them.
TMailboxes MailboxesOf(InternetAddressList* list) {
  TMailboxes mailboxes;
  const int count = list == nullptr ? 0 : internet_address_list_length(list);
  for (int i = 0; i < count; ++i) {
    InternetAddress* address = internet_address_list_get_address(list, i);
    if (!INTERNET_ADDRESS_IS_GROUP(address)) {
      AppendMailbox(address, mailboxes);
      continue;
    }
    InternetAddressList* members =
        internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address));
    for (int j = 0; j < internet_address_list_length(members); ++j) {
      AppendMailbox(internet_address_list_get_address(members, j), mailboxes);
    }
  }
  return mailboxes;
}

// The ids of a References or In-Reply-To header, without their brackets.
std::vector<std::string> IdsOf(GMimeMessage* message, const char* name) {
  const char* header = g_mime_object_get_header(GMIME_OBJECT(message), name);
  if (header == nullptr) {
    return {};
  }
  const std::unique_ptr<GMimeReferences, TReferencesFree> references(
      g_mime_references_parse(nullptr, header));
  std::vector<std::string> ids;
  const int count = references ? g_mime_references_length(references.get()) : 0;
  for (int i = 0; i < count; ++i) {
    ids.push_back(Utf8Of(g_mime_references_get_message_id(references.get(), i)));
  }
  return ids;
}

void TakeHeaders(GMimeMessage* message, TIncomingMessage& incoming) {
  incoming.from = MailboxesOf(g_mime_message_get_from(message));
  incoming.replyTo = MailboxesOf(g_mime_message_get_reply_to(message));
  incoming.to = MailboxesOf(g_mime_message_get_to(message));
  incoming.cc = MailboxesOf(g_mime_message_get_cc(message));
  incoming.bcc = MailboxesOf(g_mime_message_get_bcc(message));
  if (GDateTime* date = g_mime_message_get_date(message)) {
    incoming.date = static_cast<std::time_t>(g_date_time_to_unix(date));
  }
  incoming.subject = Utf8Of(g_mime_message_get_subject(message));
  incoming.messageId = Utf8Of(g_mime_message_get_message_id(message));
  incoming.references = IdsOf(message, "References");
  const std::vector<std::string> answered = IdsOf(message, "In-Reply-To");
  incoming.inReplyTo = answered.empty() ? std::string() : answered.front();
}

// The message that the stream holds; the stream is read from where it stands.
TIncomingMessage ParseStream(GMimeStream* stream) {
  const TGObject<GMimeParser> parser(g_mime_parser_new_with_stream(stream));
  const TGObject<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message) {
    throw EHostFailure(
        "The input is not a mail message: it begins with no header that can be read.");
  }
  TIncomingMessage incoming;
  TakeHeaders(message.get(), incoming);
  TPartWalk walk;
  if (GMimeObject* body = g_mime_message_get_mime_part(message.get())) {
    walk.Walk(body, 0);
  }
  TakeBody(walk.leaves, incoming);
  incoming.protectedParts = std::move(walk.protectedParts);
  return incoming;
}

}  // namespace

TIncomingMessage ParseIncomingMessage(std::string_view bytes) {
  const TGObject<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  return ParseStream(stream.get());
}

TIncomingMessage ReadIncomingMessage(const std::string& path) {
  TFileHandle file = OpenForReading(path);
  const long long size = std::max(file.Size(), 0LL);
  // The bytes go straight into the buffer that GMime parses, which holds every
  // part's content in place: a long message is read once and never copied.
  // One byte more than measured finds the end without growing the buffer.
  const guint room = static_cast<guint>(size) + 1;
  GByteArray* bytes = g_byte_array_sized_new(room);
  const TGObject<GMimeStream> stream(g_mime_stream_mem_new_with_byte_array(bytes));
  for (;;) {
    const guint filled = bytes->len;
    g_byte_array_set_size(bytes, filled < room ? room : filled + kReadStep);
    const std::size_t got =
        file.ReadSome(reinterpret_cast<char*>(bytes->data) + filled, bytes->len - filled);
    g_byte_array_set_size(bytes, filled + static_cast<guint>(got));
    if (got == 0) {
      break;
    }
  }
  return ParseStream(stream.get());
}
