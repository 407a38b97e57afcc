#pragma once
// A plain byte-string model of the body control's text: what its bytes
// become when text from outside is put in, where a screen reader's character
// offset falls, and where the cursor may stand. Written from the control's
// promises, not from its code, so that the fuzz target can hold one against
// the other.

#include <cstddef>
#include <string>
#include <string_view>

// Text from a keyboard, the clipboard, an input method or a screen reader as
// the body's UTF-8: every line break (CR LF, a lone CR or LF, U+2029) as CR LF,
// a lone surrogate as '?'.
std::string ModelBytesOf(std::u16string_view text);

// The byte position of a screen reader's character offset: characters are
// UTF-16 units with a CR LF one character; an offset inside a line break or a
// surrogate pair is the place before it, one below zero the start, one past
// the end the end.
std::size_t ModelPosition(std::string_view body, long long offset);

// Where Backspace without a selection starts: one code point back, a CR LF
// together.
std::size_t ModelPreviousCodePoint(std::string_view body, std::size_t position);

// A place where the cursor may stand: not between the CR and the LF of a line
// break, not inside a UTF-8 sequence.
bool IsCursorStop(std::string_view body, std::size_t position);

// Where the cursor lands after an edit that ends at position: past the LF of
// a line break that the edit joined around it.
std::size_t ModelCursorAfterEdit(std::string_view body, std::size_t position);

// The body is UTF-8, the three-byte forms of lone surrogates (the control's
// escapes of undecodable bytes) included.
bool IsBodyUtf8(std::string_view body);
