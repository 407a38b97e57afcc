// One pass over the HTML: text is copied with its white space collapsed,
// markup turns into the breaks and spaces a reader would see, and entities
// into their characters.

#include "host/html_text.h"
#include "host/plain_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "runtime/code_page.h"

namespace {

// How far an entity may reach before its ';'; a longer run is plain text.
constexpr std::size_t kLongestEntity = 10;

struct TNamedEntity {
  std::string_view name;
  char32_t character;
};

// Names stand without '&' and ';' and are matched with their case, so a spelling that is not
// listed stays in the text as written.
constexpr std::array kNamedEntities{
    TNamedEntity{"amp", U'&'},      TNamedEntity{"lt", U'<'},      TNamedEntity{"gt", U'>'},
    TNamedEntity{"quot", U'"'},     TNamedEntity{"apos", U'\''},   TNamedEntity{"nbsp", 0xA0},
    TNamedEntity{"copy", 0xA9},     TNamedEntity{"reg", 0xAE},     TNamedEntity{"euro", 0x20AC},
    TNamedEntity{"hellip", 0x2026}, TNamedEntity{"ndash", 0x2013}, TNamedEntity{"mdash", 0x2014},
    TNamedEntity{"lsquo", 0x2018},  TNamedEntity{"rsquo", 0x2019}, TNamedEntity{"ldquo", 0x201C},
    TNamedEntity{"rdquo", 0x201D},  TNamedEntity{"laquo", 0xAB},   TNamedEntity{"raquo", 0xBB},
    TNamedEntity{"bull", 0x2022},   TNamedEntity{"middot", 0xB7},  TNamedEntity{"trade", 0x2122},
};

// The values are the line ends wanted between two texts: 1 starts a new line, 2 leaves an empty
// one. ApplyTag and FlushBreaks calculate with them.
enum class TBreak { None = 0, Line = 1, Paragraph = 2 };

struct TTagEffect {
  std::string_view name;
  TBreak breaks;
};

// What a browser shows as a new line, or as an empty line between blocks.
constexpr std::array kBlockTags{
    TTagEffect{"p", TBreak::Paragraph},  TTagEffect{"h1", TBreak::Paragraph},
    TTagEffect{"h2", TBreak::Paragraph}, TTagEffect{"h3", TBreak::Paragraph},
    TTagEffect{"h4", TBreak::Paragraph}, TTagEffect{"h5", TBreak::Paragraph},
    TTagEffect{"h6", TBreak::Paragraph}, TTagEffect{"div", TBreak::Line},
    TTagEffect{"li", TBreak::Line},      TTagEffect{"tr", TBreak::Line},
    TTagEffect{"ul", TBreak::Line},      TTagEffect{"ol", TBreak::Line},
    TTagEffect{"table", TBreak::Line},   TTagEffect{"blockquote", TBreak::Line},
    TTagEffect{"pre", TBreak::Line},     TTagEffect{"hr", TBreak::Line},
    TTagEffect{"dt", TBreak::Line},      TTagEffect{"dd", TBreak::Line},
};

// The no-break space is not among these, so one decoded from an entity survives the collapsing.
bool IsHtmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Only the text is lowered for the comparison, so the needle must be in lower case already.
std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerNeedle,
                             std::size_t from) {
  for (std::size_t i = from; i + lowerNeedle.size() <= text.size(); ++i) {
    const std::string_view candidate = text.substr(i, lowerNeedle.size());
    if (std::equal(candidate.begin(), candidate.end(), lowerNeedle.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == b;
        })) {
      return i;
    }
  }
  return std::string_view::npos;
}

TBreak BreakOf(std::string_view tag) {
  const auto found = std::find_if(kBlockTags.begin(), kBlockTags.end(),
                                  [tag](const TTagEffect& effect) { return effect.name == tag; });
  return found != kBlockTags.end() ? found->breaks : TBreak::None;
}

// Takes what follows the '#': "39" is decimal 39, "x41" is hexadecimal 65. The result 0 means "not
// a number" and leaves the source text standing, while 0 itself or a surrogate such as "xD800"
// becomes the replacement character.
char32_t NumericCharacter(std::string_view digits) {
  int base = 10;
  if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
    base = 16;
    digits.remove_prefix(1);
  }
  std::uint32_t value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The conversion stops at the first character that is no digit of the base, so "12z" is refused
  // here instead of being read as 12.
  if (digits.empty() || end != digits.data() + digits.size()) {
    return 0;
  }
  // A number out of range names a character all the same, one that cannot be shown.
  const bool character =
      error == std::errc{} && value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
  return character ? value : kReplacementCharacter;
}

// The character of an entity's name ("amp", "#39", "#x41"), 0 for a name it is not.
char32_t EntityCharacter(std::string_view name) {
  if (name.starts_with('#')) {
    return NumericCharacter(name.substr(1));
  }
  const auto found =
      std::find_if(kNamedEntities.begin(), kNamedEntities.end(),
                   [name](const TNamedEntity& entity) { return entity.name == name; });
  return found != kNamedEntities.end() ? found->character : 0;
}

// A cursor over the source and the text written so far. Markup and white space mostly just note a
// wanted space or break, and Emit settles those when the next text arrives, so none pile up. Every
// Read method must move the position forward, or the loop in Text would not end.
class THtmlReader {
 public:
  explicit THtmlReader(std::string_view source) : html(source) {}

  std::string Text() {
    while (position < html.size()) {
      ReadNext();
    }
    return Trimmed();
  }

 private:
  void ReadNext() {
    const char c = html[position];
    if (c == '<') {
      ReadMarkup();
    } else if (c == '&') {
      ReadEntity();
    } else if (IsHtmlSpace(c)) {
      ReadSpace(c);
    } else {
      // Going byte by byte does not harm UTF-8: the bytes of a longer sequence are all above the
      // ASCII range and follow each other out unchanged.
      Emit(html.substr(position++, 1));
    }
  }

  void ReadSpace(char c) {
    ++position;
    if (preDepth == 0) {
      pendingSpace = true;
    } else if (c != '\r') {
      // Inside <pre> white space is text; dropping the CR turns CRLF into a plain LF.
      Emit(std::string_view(&c, 1));
    }
  }

  void ReadEntity() {
    const std::size_t end = html.find(';', position + 1);
    // The distance from '&' to ';' is one more than the name's length, hence the + 1.
    const bool fits = end != std::string_view::npos && end - position <= kLongestEntity + 1;
    const char32_t character =
        fits ? EntityCharacter(html.substr(position + 1, end - position - 1)) : 0;
    // Only the '&' goes out; what follows it is read afresh, so "a & b" stays as it is.
    if (character == 0) {
      Emit(html.substr(position++, 1));
      return;
    }
    std::string text;
    AppendUtf8Character(character, text);
    // The character goes straight to the output and is not read again: "&lt;b&gt;" shows as <b>
    // and does not become a tag.
    Emit(text);
    position = end + 1;
  }

  void ReadMarkup() {
    const std::string_view rest = html.substr(position);
    // Comes before the general "<!" case, which would end a comment at the first '>' inside it.
    if (rest.starts_with("<!--")) {
      SkipPast("-->", position + 4);
      return;
    }
    const bool closing = rest.size() > 1 && rest[1] == '/';
    const std::size_t nameStart = position + (closing ? 2 : 1);
    if (rest.starts_with("<!") || rest.starts_with("<?")) {
      SkipPast(">", position + 2);
      return;
    }
    // A '<' with no letter after it is text, as in "1 < 2".
    if (nameStart >= html.size() ||
        std::isalpha(static_cast<unsigned char>(html[nameStart])) == 0) {
      Emit(html.substr(position++, 1));
      return;
    }
    std::size_t nameEnd = nameStart;
    while (nameEnd < html.size() && IsNameCharacter(html[nameEnd])) {
      ++nameEnd;
    }
    const std::string name = LowerCase(html.substr(nameStart, nameEnd - nameStart));
    // The position must be past the tag before ApplyTag runs, because SkipContentsOf searches from
    // there.
    position = TagEnd(nameEnd);
    ApplyTag(name, closing);
  }

  // Past the tag's '>', over attribute values that may hold one.
  std::size_t TagEnd(std::size_t from) const {
    char quote = 0;
    for (std::size_t i = from; i < html.size(); ++i) {
      const char c = html[i];
      if (quote != 0) {
        // Only the quote that opened a value closes it, so the apostrophe in "it's > that" ends
        // nothing.
        quote = c == quote ? 0 : quote;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return i + 1;
      }
    }
    return html.size();
  }

  // Without the mark, the rest of the source is skipped.
  void SkipPast(std::string_view mark, std::size_t from) {
    const std::size_t found = html.find(mark, std::min(from, html.size()));
    position = found == std::string_view::npos ? html.size() : found + mark.size();
  }

  // Passes over the contents unread, since a '<' in a script is no markup. The closing tag is
  // consumed too and never reaches ApplyTag.
  void SkipContentsOf(const std::string& name) {
    const std::size_t found = FindIgnoringCase(html, "</" + name, position);
    position = found == std::string_view::npos ? html.size() : TagEnd(found + 2);
  }

  void ApplyTag(const std::string& name, bool closing) {
    if (!closing && (name == "script" || name == "style" || name == "title")) {
      SkipContentsOf(name);
      return;
    }
    if (name == "br") {
      LineBreak();
      return;
    }
    // Table cells in a row are set apart by a space; the request from </td> and the one from the
    // next <td> make a single one.
    if (name == "td" || name == "th") {
      pendingSpace = true;
      return;
    }
    if (name == "pre") {
      // A stray </pre> leaves the depth at 0: max(0, 1) - 1.
      preDepth = closing ? std::max(preDepth, 1) - 1 : preDepth + 1;
    }
    // The strongest request wins and they do not add up: "</div><p>" asks for 1 and then 2, which
    // gives one empty line. Tags without a break change nothing.
    pendingBreaks = std::max(pendingBreaks, static_cast<int>(BreakOf(name)));
  }

  // Written at once, unlike block breaks, so two <br> in a row give two line ends. Breaks still
  // pending belong before it and go first.
  void LineBreak() {
    FlushBreaks();
    out += '\n';
    pendingSpace = false;
  }

  // The breaks that blocks asked for, counting those the text already ends with.
  void FlushBreaks() {
    // Blocks before the first text leave no empty lines at the top.
    if (pendingBreaks == 0 || out.empty()) {
      pendingBreaks = 0;
      return;
    }
    const std::size_t lastText = out.find_last_not_of('\n');
    const std::size_t trailing =
        lastText == std::string::npos ? out.size() : out.size() - lastText - 1;
    // With "text\n" written and a paragraph pending, one line end is there and two are wanted, so
    // one is added.
    if (trailing < static_cast<std::size_t>(pendingBreaks)) {
      out.append(pendingBreaks - trailing, '\n');
    }
    pendingBreaks = 0;
    pendingSpace = false;
  }

  // Breaks go first because they cancel a pending space; a space is written only between two texts
  // on the same line.
  void Emit(std::string_view text) {
    FlushBreaks();
    if (pendingSpace && !out.empty() && out.back() != '\n') {
      out += ' ';
    }
    pendingSpace = false;
    out += text;
  }

  // Spaces at the start are kept, as they may indent a <pre> block, while those at the end go: "\n
  // a \n" becomes "  a\n". Text with nothing but blanks and line ends gives an empty string.
  std::string Trimmed() const {
    const std::size_t first = out.find_first_not_of('\n');
    const std::size_t last = out.find_last_not_of("\n ");
    if (first == std::string::npos || last == std::string::npos || last < first) {
      return {};
    }
    return out.substr(first, last + 1 - first) + '\n';
  }

  // A view only: the caller's text must outlive the reader.
  std::string_view html;
  std::size_t position = 0;
  std::string out;
  bool pendingSpace = false;
  int pendingBreaks = 0;
  // The number of <pre> elements open; white space collapses only at 0.
  int preDepth = 0;
};

}  // namespace

std::string HtmlToText(std::string_view html) {
  return THtmlReader(html).Text();
}
