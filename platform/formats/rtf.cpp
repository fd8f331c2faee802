#include "platform/formats/rtf.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/formats/cp1252.h"

namespace rtf {

namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Destinations whose text is never shown: tables, document information, pictures,
// headers and footers, notes, embedded objects and field instructions.
bool skippedDestination(std::string_view w) {
  static constexpr std::string_view names[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr",
      "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation",
      "object", "objdata", "fldinst", "listtable", "listoverridetable", "revtbl", "rsidtbl",
      "generator", "themedata", "colorschememapping", "datastore", "latentstyles",
      "xmlnstbl", "filetbl", "pgdsctbl", "shppict", "nonshppict", "bkmkstart", "bkmkend",
      "xe", "tc", "txe", "private", "userprops", "docvar", "mmathPr", "wgrffmtfilter",
  };
  return std::find(std::begin(names), std::end(names), w) != std::end(names);
}

struct Format {
  bool bold = false, italic = false, underline = false;
  int halfPoints = 24;
  bool skip = false;  // inside a destination that is not shown
  int uc = 1;         // characters that stand in for each \u
};

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {
    stack_.push_back(Format{});
    doc_.paragraphs.emplace_back();
  }

  Document run() {
    while (i_ < s_.size()) step();
    flushSurrogate();
    // The paragraph opened by the last \par holds nothing: it is not a paragraph.
    if (doc_.paragraphs.size() > 1 && doc_.paragraphs.back().runs.empty()) doc_.paragraphs.pop_back();
    return std::move(doc_);
  }

 private:
  Format& fmt() { return stack_.back(); }

  void step() {
    const char c = s_[i_];
    if (pendingSkip_ > 0 && c != '{' && c != '}') {
      skipOneCharacter();
      return;
    }
    pendingSkip_ = 0;
    switch (c) {
      case '{':
        ++i_;
        if (stack_.size() < std::size_t(kMaxDepth))
          stack_.push_back(stack_.back());
        else
          ++overflow_;
        return;
      case '}':
        ++i_;
        flushSurrogate();
        if (overflow_ > 0)
          --overflow_;
        else if (stack_.size() > 1)
          stack_.pop_back();
        // A closing brace with no group open is stray: ignored.
        return;
      case '\\':
        controlSequence();
        return;
      case '\r':
      case '\n':
        ++i_;
        return;
      case '\t':
        ++i_;
        text(U'\t');
        return;
      default:
        ++i_;
        if (static_cast<unsigned char>(c) < 0x20) return;  // other control bytes mean nothing
        text(cp1252::toUnicode(static_cast<unsigned char>(c)));
    }
  }

  // The characters that follow a \u as its stand-in: a byte, a \'hh, or one control
  // word or symbol each count as one.
  void skipOneCharacter() {
    --pendingSkip_;
    const char c = s_[i_];
    if (c == '\r' || c == '\n') {
      ++i_;
      ++pendingSkip_;  // line ends are not characters
      return;
    }
    if (c != '\\' || i_ + 1 >= s_.size()) {
      ++i_;
      return;
    }
    const char n = s_[i_ + 1];
    if (n == '\'') {
      i_ = std::min(s_.size(), i_ + 4);
    } else if (isLetter(n)) {
      std::string_view word;
      long value;
      bool hasValue;
      readWord(word, value, hasValue);
    } else {
      i_ += 2;
    }
  }

  // At a backslash: reads the word and its number, or the symbol, and acts on it.
  void controlSequence() {
    if (i_ + 1 >= s_.size()) {  // a lone backslash at the very end
      i_ = s_.size();
      return;
    }
    const char n = s_[i_ + 1];
    if (isLetter(n)) {
      std::string_view word;
      long value = 0;
      bool hasValue = false;
      readWord(word, value, hasValue);
      controlWord(word, value, hasValue);
      return;
    }
    i_ += 2;
    switch (n) {
      case '\'': {
        const int hi = i_ < s_.size() ? hexValue(s_[i_]) : -1;
        const int lo = i_ + 1 < s_.size() ? hexValue(s_[i_ + 1]) : -1;
        // Not a byte: the escape and the one hex digit it holds are dropped.
        if (hi < 0) return;
        if (lo < 0) {
          ++i_;
          return;
        }
        i_ += 2;
        text(cp1252::toUnicode(static_cast<unsigned char>(hi * 16 + lo)));
        return;
      }
      case '*': fmt().skip = true; return;
      case '\\':
      case '{':
      case '}': text(char32_t(n)); return;
      case '~': text(0x00A0); return;
      case '_': text(0x2011); return;
      case '\r':
      case '\n': paragraph(); return;
      default: return;  // \- optional hyphen, \| and the rest: nothing to show
    }
  }

  // A control word: letters, an optional signed number (its digits all consumed,
  // the value held within +-1e9), and one blank that belongs to it.
  void readWord(std::string_view& word, long& value, bool& hasValue) {
    const std::size_t start = ++i_;
    while (i_ < s_.size() && isLetter(s_[i_])) ++i_;
    word = s_.substr(start, i_ - start);
    bool negative = false;
    if (i_ + 1 < s_.size() && s_[i_] == '-' && isDigit(s_[i_ + 1])) {
      negative = true;
      ++i_;
    }
    hasValue = false;
    value = 0;
    while (i_ < s_.size() && isDigit(s_[i_])) {
      hasValue = true;
      if (value < 1000000000L) value = value * 10 + (s_[i_] - '0');
      ++i_;
    }
    if (value > 1000000000L) value = 1000000000L;
    if (negative) value = -value;
    if (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }

  void controlWord(std::string_view w, long value, bool hasValue) {
    const bool on = !hasValue || value != 0;
    if (w == "par") return paragraph();
    if (w == "line") return text(U'\n');
    if (w == "tab") return text(U'\t');
    if (w == "b") { fmt().bold = on; return; }
    if (w == "i") { fmt().italic = on; return; }
    if (w == "ul") { fmt().underline = on; return; }
    if (w == "ulnone") { fmt().underline = false; return; }
    if (w == "fs") {
      fmt().halfPoints = hasValue ? int(std::clamp<long>(value, kMinHalfPoints, kMaxHalfPoints)) : 24;
      return;
    }
    if (w == "plain") {
      Format& f = fmt();
      f.bold = f.italic = f.underline = false;
      f.halfPoints = 24;
      return;
    }
    if (w == "uc") { fmt().uc = int(std::clamp<long>(value, 0, 1000)); return; }
    if (w == "u") {
      unicode(value);
      pendingSkip_ = fmt().uc;
      return;
    }
    if (w == "bin") {
      // Raw bytes follow: they may hold braces and backslashes that mean nothing.
      const std::size_t count = hasValue && value > 0 ? std::size_t(value) : 0;
      i_ = std::min(s_.size(), i_ + count);
      return;
    }
    if (w == "bullet") return text(0x2022);
    if (w == "emdash") return text(0x2014);
    if (w == "endash") return text(0x2013);
    if (w == "lquote") return text(0x2018);
    if (w == "rquote") return text(0x2019);
    if (w == "ldblquote") return text(0x201C);
    if (w == "rdblquote") return text(0x201D);
    if (w == "emspace" || w == "enspace" || w == "qmspace") return text(U' ');
    if (skippedDestination(w)) { fmt().skip = true; return; }
    // Any other word changes nothing that this reader shows.
  }

  // \u takes a signed 16-bit number; two in a row may be a surrogate pair.
  void unicode(long value) {
    if (value < 0) value += 65536;
    if (value < 0 || value > 0xFFFF) value = 0xFFFD;
    const auto c = char32_t(value);
    if (c >= 0xD800 && c <= 0xDBFF) {
      flushSurrogate();
      highSurrogate_ = c;
      return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
      if (highSurrogate_ != 0) {
        const char32_t full = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00);
        highSurrogate_ = 0;
        emit(full);
      } else {
        emit(0xFFFD);
      }
      return;
    }
    text(c);
  }

  void flushSurrogate() {
    if (highSurrogate_ == 0) return;
    highSurrogate_ = 0;
    emit(0xFFFD);
  }

  void text(char32_t c) {
    flushSurrogate();
    emit(c);
  }

  void emit(char32_t c) {
    const Format& f = fmt();
    if (f.skip) return;
    std::vector<Run>& runs = doc_.paragraphs.back().runs;
    if (runs.empty() || runs.back().bold != f.bold || runs.back().italic != f.italic ||
        runs.back().underline != f.underline || runs.back().halfPoints != f.halfPoints) {
      Run r;
      r.bold = f.bold;
      r.italic = f.italic;
      r.underline = f.underline;
      r.halfPoints = f.halfPoints;
      runs.push_back(std::move(r));
    }
    appendUtf8(runs.back().text, c);
  }

  void paragraph() {
    flushSurrogate();
    if (fmt().skip) return;
    doc_.paragraphs.emplace_back();
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::vector<Format> stack_;
  int overflow_ = 0;  // groups opened beyond kMaxDepth and not yet closed
  int pendingSkip_ = 0;
  char32_t highSurrogate_ = 0;
  Document doc_;
};

void appendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "<br>"; break;
      default: out += c;
    }
  }
}

}  // namespace

std::string Document::plainText() const {
  std::string out;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    if (p > 0) out += '\n';
    for (const Run& r : paragraphs[p].runs) out += r.text;
  }
  return out;
}

Document parse(std::string_view rtfText) { return Reader(rtfText).run(); }

Document plainDocument(std::string_view text) {
  Document doc;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);  // the last line's end
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Paragraph p;
    if (!line.empty()) p.runs.push_back(Run{std::string(line)});
    doc.paragraphs.push_back(std::move(p));
    if (end == text.size()) break;
    start = end + 1;
  }
  return doc;
}

bool looksLikeRtf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  return text.substr(i, 5) == "{\\rtf";
}

std::string toHtml(const Document& doc) {
  std::string out = "<html><body>";
  for (const Paragraph& p : doc.paragraphs) {
    out += "<p style=\"margin-top:0; margin-bottom:0; white-space:pre-wrap\">";
    for (const Run& r : p.runs) {
      char size[32];
      std::snprintf(size, sizeof size, "%g", double(r.halfPoints) / 2.0);
      out += "<span style=\"font-size:";
      out += size;
      out += "pt";
      if (r.bold) out += "; font-weight:bold";
      if (r.italic) out += "; font-style:italic";
      if (r.underline) out += "; text-decoration:underline";
      out += "\">";
      appendEscaped(out, r.text);
      out += "</span>";
    }
    out += "</p>";
  }
  out += "</body></html>";
  return out;
}

}  // namespace rtf
