// A small reader of RTF, enough for the help files: paragraphs of text runs with
// bold, italic, underline and size. Tables of fonts, colours and styles, document
// information, pictures and every destination it does not know are skipped; so is
// every control word it does not know. Whatever the input (truncated, unbalanced,
// binary), it returns what it could read, without recursion and in one pass.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

struct Run {
  std::string text;  // UTF-8
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;  // character size in half points (\fs), 12 pt when none is given
  friend bool operator==(const Run&, const Run&) = default;
};

// One paragraph: the runs between two \par. A \line inside it is a "\n" in a run.
struct Paragraph {
  std::vector<Run> runs;
};

struct Document {
  std::vector<Paragraph> paragraphs;
  // The text alone: paragraphs joined by "\n".
  std::string plainText() const;
};

// Limits that keep hostile input harmless. Groups nested deeper than kMaxDepth are
// read with the formatting of the deepest kept group; sizes are held within
// kMinHalfPoints..kMaxHalfPoints.
inline constexpr int kMaxDepth = 200;
inline constexpr int kMinHalfPoints = 2;
inline constexpr int kMaxHalfPoints = 400;

Document parse(std::string_view rtfText);

// A file that is not RTF (no "{\rtf" at its start), one paragraph per line.
Document plainDocument(std::string_view text);

// Whether the text starts as an RTF file does (leading blanks allowed).
bool looksLikeRtf(std::string_view text);

// The document as HTML for a rich-text view: blanks and tabs kept as they are, so
// that columns laid out with blanks in the help files stay columns.
std::string toHtml(const Document& doc);

}  // namespace rtf
