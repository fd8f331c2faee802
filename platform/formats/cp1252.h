// The Windows code page 1252 ("ANSI" of western Windows), which help files and
// metafiles use for their text: Latin-1, except that 0x80 to 0x9f hold typographic
// characters (quotes, dashes, the euro sign, ...) in place of control codes.
#pragma once
#include <string>

namespace cp1252 {

// The character of a byte; the five bytes the page leaves empty read as U+FFFD.
char32_t toUnicode(unsigned char b);

// The byte of a character, or -1 when the page has none for it.
int fromUnicode(char32_t c);

// UTF-8 text in the code page: a character the page lacks becomes "?", and a byte
// that is not part of well-formed UTF-8 stays as it is.
std::string fromUtf8(const std::string& s);

}  // namespace cp1252
