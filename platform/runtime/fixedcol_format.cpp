// The edit-descriptor format: parsed into a tree once per call, then walked by the
// writer or the formatted reader.
#include "platform/runtime/fixedcol_format.h"

#include <stdexcept>

namespace fixedcol::detail {

namespace {

// Only these five kinds take an item or a target; X, TR, literals, slashes and groups take none,
// which is what hasData looks for before a reversion.
bool isData(K k) { return k == K::I || k == K::F || k == K::E || k == K::A || k == K::L; }

// Recursive descent over a copy of the format with its blanks removed: p_ is the read position in
// s_, and every error goes through fail, which throws with the text as given in fmt_.
class Parser {
 public:
  explicit Parser(std::string_view fmt) : fmt_(fmt) {
    // Blanks mean nothing in a format outside its literals.
    char quote = 0;
    // Characters between quotes are copied as they are, blanks included, so ' x ' keeps its
    // blanks; outside them "F10 .3" becomes "F10.3". The closing quote clears quote and is copied
    // too.
    for (char c : fmt) {
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (isBlank(c)) {
        continue;
      }
      s_ += c;
    }
  }

  Format parse() {
    if (s_.empty() || s_.front() != '(') fail("must be enclosed in parentheses");
    p_ = 1;
    Format f;
    f.top = list();
    if (p_ != s_.size()) fail("text after the closing parenthesis");
    // The last top-level group wins, e.g. "(A,2(F8.2,1X),I3)" gives 1; with no group, reversion
    // stays 0, the start.
    for (size_t i = 0; i < f.top.size(); ++i)
      if (f.top[i].k == K::Group) f.reversion = i;
    return f;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const { badFormat(fmt_, why); }

  char peek() const { return p_ < s_.size() ? s_[p_] : '\0'; }
  char upper() const {
    const char c = peek();
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }

  // A number in the format; -1 when there are no digits here.
  int number() {
    if (!isDigit(peek())) return -1;
    long long v = 0;
    while (isDigit(peek())) {
      v = v * 10 + (s_[p_++] - '0');
      // Checked after each digit, so v never leaves the int range.
      if (v > 1000000) fail("number too large");
    }
    return static_cast<int>(v);
  }

  int width(const char* what) {
    const int w = number();
    if (w <= 0) fail(std::string(what) + " needs a positive width");
    return w;
  }

  // Items up to and including the closing parenthesis of this list.
  std::vector<Node> list() {
    std::vector<Node> items;
    bool afterComma = false;
    for (;;) {
      const char c = peek();
      if (c == '\0') fail("missing closing parenthesis");
      if (c == ')') {
        if (afterComma) fail("comma before closing parenthesis");
        ++p_;
        return items;
      }
      if (c == ',') {
        // Commas are optional between items ("(2I5/A)" parses), but a leading or doubled comma is
        // refused, as is a trailing one above.
        if (afterComma || items.empty()) fail("misplaced comma");
        afterComma = true;
        ++p_;
        continue;
      }
      afterComma = false;
      items.push_back(item());
    }
  }

  Node item() {
    Node n;
    // -1 means no count was written; it becomes a repeat of 1 below.
    const int count = number();
    if (count == 0) fail("a count of zero");
    const char c = upper();
    if (c == '(') {
      ++p_;
      n.k = K::Group;
      n.kids = list();
      n.rep = count < 0 ? 1 : count;
      return n;
    }
    if (c == '\'' || c == '"') {
      if (count >= 0) fail("a count before a literal");
      n.k = K::Lit;
      ++p_;
      for (;;) {
        if (p_ >= s_.size()) fail("unterminated literal");
        if (s_[p_] == c) {
          if (p_ + 1 < s_.size() && s_[p_ + 1] == c) {  // a doubled quote is one quote
            n.text += c;
            p_ += 2;
            continue;
          }
          ++p_;
          break;
        }
        n.text += s_[p_++];
      }
      return n;
    }
    // Checked before ++p_ so "(3" reports the missing parenthesis rather than stepping past the
    // end.
    if (c == '\0') fail("missing closing parenthesis");
    ++p_;
    n.rep = count < 0 ? 1 : count;
    switch (c) {
      case '/':
        n.k = K::Slash;
        return n;
      case 'X':
        n.k = K::X;
        // For X the count is the number of columns, not a repeat: "3X" gives w 3 and rep 1, and X
        // alone skips one.
        n.w = count < 0 ? 1 : count;
        n.rep = 1;
        return n;
      case 'T':
        if (upper() != 'R') fail("only TRn of the tab descriptors is known");
        if (count >= 0) fail("a count before TR");
        ++p_;
        n.k = K::TR;
        n.w = number();
        if (n.w < 0) fail("TR needs a count");
        return n;
      case 'I':
        n.k = K::I;
        n.w = width("I");
        if (peek() == '.') {
          ++p_;
          // d holds the minimum digits m; I5.0 is accepted.
          n.d = number();
          if (n.d < 0) fail("I needs digits after the point");
        }
        return n;
      case 'F':
      case 'E':
        n.k = c == 'F' ? K::F : K::E;
        n.w = width(c == 'F' ? "F" : "E");
        if (peek() != '.') fail(std::string(1, c) + " needs decimals");
        ++p_;
        n.d = number();
        // F may have no decimals (F10.0), but E needs at least one.
        if (n.d < 0 || (c == 'E' && n.d == 0)) fail(std::string(1, c) + " needs decimals");
        return n;
      case 'A':
        n.k = K::A;
        // A without digits gets w -1: its item's own length on output, the rest of the record on
        // input.
        n.w = isDigit(peek()) ? width("A") : -1;
        return n;
      case 'L':
        n.k = K::L;
        n.w = width("L");
        return n;
      default:
        fail(std::string("unknown descriptor '") + c + "'");
    }
  }

  std::string_view fmt_;
  std::string s_;
  size_t p_ = 0;
};

// Only reached through mismatch for a data node, so every kind but I, F, E and A is L.
const char* descriptorName(K k) {
  switch (k) {
    case K::I:
      return "I";
    case K::F:
      return "F";
    case K::E:
      return "E";
    case K::A:
      return "A";
    default:
      return "L";
  }
}

}  // namespace

Format parseFormat(std::string_view fmt) { return Parser(fmt).parse(); }

bool hasData(const std::vector<Node>& list, std::size_t from) {
  // from applies to the top level only; groups are searched from their start, so drive can ask
  // whether anything after the reversion point still takes an item.
  for (std::size_t i = from; i < list.size(); ++i)
    if (isData(list[i].k) || (list[i].k == K::Group && hasData(list[i].kids))) return true;
  return false;
}

bool hasLiteral(const std::vector<Node>& list) {
  for (const Node& n : list)
    if (n.k == K::Lit || (n.k == K::Group && hasLiteral(n.kids))) return true;
  return false;
}

void badFormat(std::string_view fmt, const std::string& why) {
  throw std::invalid_argument("fixedcol: format \"" + std::string(fmt) + "\": " + why);
}

void mismatch(std::size_t index, K k, const char* what) {
  throw std::invalid_argument("fixedcol: " + std::string(what) + " " + std::to_string(index + 1) +
                              " does not suit descriptor " + descriptorName(k));
}

}  // namespace fixedcol::detail
