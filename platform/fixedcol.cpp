// Fixed-column text in the classic edit-descriptor notation. The details the
// notation leaves to the compiler follow gfortran, except that numbers are rounded
// half away from zero (gfortran rounds an exact tie to even: F5.1 of 0.25 is 0.2
// there, 0.3 here).
#include "platform/fixedcol.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace fixedcol {

namespace {

// ---------------------------------------------------------------------------
// Numbers as text

std::string stars(int w) { return std::string(w > 0 ? static_cast<size_t>(w) : 0, '*'); }

std::string rightAlign(const std::string& s, int w) {
  if (w <= 0) return {};
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

// NaN and infinities are written as gfortran writes them ("NaN", "Infinity" or
// "Inf", with a minus for negative infinity), right-aligned, when that fits the
// field; otherwise the field is all asterisks like any other number too wide.
std::string nonFinite(double v, int w) {
  if (std::isnan(v)) return rightAlign("NaN", w);
  if (v < 0) return rightAlign(w >= 9 ? "-Infinity" : "-Inf", w);
  return rightAlign(w >= 8 ? "Infinity" : "Inf", w);
}

// The exact decimal value of a finite non-negative double: every binary fraction
// ends in the decimals, so printing as many fraction digits as the value has
// fraction bits gives it without any rounding. Rounding is then done here, on the
// exact digits, so that it is half away from zero and independent of the C
// library's rounding and of the locale.
struct Exact {
  std::string ip;  // integer part, no leading zeros ("" for 0)
  std::string fp;  // fraction digits, as many as the value has
};

Exact exactDecimal(double a) {
  Exact e;
  if (a == 0) return e;
  int ex = 0;
  const double f = std::frexp(a, &ex);  // a = f * 2^ex, f in [0.5, 1)
  auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  int q = ex - 53;  // a = m * 2^q
  while ((m & 1u) == 0) {
    m >>= 1;
    ++q;
  }
  const int k = q < 0 ? -q : 0;  // fraction bits, hence fraction digits
  char buf[1500];                 // up to 309 integer digits and 1074 fraction digits
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, k);
  const std::string s(buf, r.ptr);
  const size_t dot = s.find('.');
  e.ip = s.substr(0, dot);
  if (dot != std::string::npos) e.fp = s.substr(dot + 1);
  size_t nz = 0;
  while (nz < e.ip.size() && e.ip[nz] == '0') ++nz;
  e.ip.erase(0, nz);
  return e;
}

// Adds one unit in the last place of a digit string; returns true when it carried
// out of the first digit (the string then reads as all zeros).
bool incrementDigits(std::string& s) {
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == '9') {
      s[i] = '0';
    } else {
      ++s[i];
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Reading numbers

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string withoutBlanks(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (!isBlank(c)) r += c;
  return r;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A real number taken apart: value = (neg ? -1 : 1) * digits * 10^exp.
struct RealText {
  bool neg = false;
  std::string digits;
  long long exp = 0;
};

// [sign] digits [. digits] [exponent], where the exponent is E or D with an
// optional sign, or a sign alone, followed by digits. Without a decimal point the
// last `implied` digits are the fraction. `emptyIsZero`: a mantissa without digits
// (a lone sign or point) is 0, as F editing takes it; list-directed input does not.
bool parseReal(std::string_view s, int implied, bool emptyIsZero, RealText& out) {
  size_t p = 0;
  out = RealText{};
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) out.neg = s[p++] == '-';
  long long fracDigits = 0;
  bool point = false;
  bool anyDigit = false;
  while (p < s.size()) {
    const char c = s[p];
    if (isDigit(c)) {
      out.digits += c;
      anyDigit = true;
      if (point) ++fracDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++p;
  }
  if (!anyDigit && !emptyIsZero) return false;
  long long e = 0;
  if (p < s.size()) {
    char c = s[p];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++p;
      if (p < s.size() && (s[p] == '+' || s[p] == '-')) c = s[p++];
    } else if (c == '+' || c == '-') {
      ++p;
    } else {
      return false;
    }
    const bool negExp = c == '-';
    const size_t first = p;
    while (p < s.size() && isDigit(s[p])) {
      if (e < 100000) e = e * 10 + (s[p] - '0');  // far beyond any double; saturate
      ++p;
    }
    if (p == first || !anyDigit) return false;
    if (negExp) e = -e;
  }
  if (p != s.size()) return false;
  out.exp = e - (point ? fracDigits : implied);
  return true;
}

template <class T>
bool realValue(const RealText& t, T& value) {
  size_t nz = 0;
  while (nz < t.digits.size() && t.digits[nz] == '0') ++nz;
  const std::string digits = t.digits.substr(nz);
  if (digits.empty()) {
    value = t.neg ? -T(0) : T(0);
    return true;
  }
  const long long order = static_cast<long long>(digits.size()) - 1 + t.exp;
  T v{};
  if (order > 400) return false;  // far too large for any of the types
  if (order < -400) {
    v = 0;
  } else {
    const std::string c = digits + "e" + std::to_string(t.exp);
    auto r = std::from_chars(c.data(), c.data() + c.size(), v, std::chars_format::scientific);
    if (r.ec == std::errc::result_out_of_range) {
      if (order >= 0) return false;
      v = 0;  // too small: zero, as the hardware gives
    } else if (r.ec != std::errc{} || r.ptr != c.data() + c.size()) {
      return false;
    }
    if (std::isinf(v)) return false;
  }
  value = t.neg ? -v : v;
  return true;
}

// [sign] digits, nothing else.
bool parseInteger(std::string_view s, long long& value) {
  size_t p = 0;
  bool neg = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) neg = s[p++] == '-';
  if (p == s.size()) return false;
  for (size_t i = p; i < s.size(); ++i)
    if (!isDigit(s[i])) return false;
  const std::string c = (neg ? "-" : "") + std::string(s.substr(p));
  long long v = 0;
  auto r = std::from_chars(c.data(), c.data() + c.size(), v);
  if (r.ec != std::errc{} || r.ptr != c.data() + c.size()) return false;
  value = v;
  return true;
}

// Logical input: optional blanks, an optional point, then T or F; what follows the
// letter is not looked at (".TRUE." and "Tom" both read as true).
bool parseLogical(std::string_view s, bool& value) {
  size_t p = 0;
  while (p < s.size() && isBlank(s[p])) ++p;
  if (p < s.size() && s[p] == '.') ++p;
  if (p == s.size()) return false;
  switch (s[p]) {
    case 'T':
    case 't':
      value = true;
      return true;
    case 'F':
    case 'f':
      value = false;
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Formats

enum class K { I, F, E, A, L, X, TR, Lit, Slash, Group };

struct Node {
  K k = K::I;
  int rep = 1;
  int w = -1;  // field width; the count of X and TR
  int d = -1;  // decimals of F and E; the minimum digits of I
  std::string text;
  std::vector<Node> kids;
};

bool isData(K k) { return k == K::I || k == K::F || k == K::E || k == K::A || k == K::L; }

bool hasData(const std::vector<Node>& list, size_t from = 0) {
  for (size_t i = from; i < list.size(); ++i)
    if (isData(list[i].k) || (list[i].k == K::Group && hasData(list[i].kids))) return true;
  return false;
}

bool hasLiteral(const std::vector<Node>& list) {
  for (const Node& n : list)
    if (n.k == K::Lit || (n.k == K::Group && hasLiteral(n.kids))) return true;
  return false;
}

[[noreturn]] void badFormat(std::string_view fmt, const std::string& why) {
  throw std::invalid_argument("fixedcol: format \"" + std::string(fmt) + "\": " + why);
}

struct Format {
  std::vector<Node> top;
  size_t reversion = 0;  // where the format starts again when items remain
};

class Parser {
 public:
  explicit Parser(std::string_view fmt) : fmt_(fmt) {
    // Blanks mean nothing in a format outside its literals.
    char quote = 0;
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
    if (c == '\0') fail("missing closing parenthesis");
    ++p_;
    n.rep = count < 0 ? 1 : count;
    switch (c) {
      case '/':
        n.k = K::Slash;
        return n;
      case 'X':
        n.k = K::X;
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
        if (n.d < 0 || (c == 'E' && n.d == 0)) fail(std::string(1, c) + " needs decimals");
        return n;
      case 'A':
        n.k = K::A;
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

enum class Flow { Go, Stop };

template <class V>
Flow walk(const std::vector<Node>& list, size_t from, V& v) {
  for (size_t i = from; i < list.size(); ++i) {
    const Node& n = list[i];
    for (int r = 0; r < n.rep; ++r) {
      Flow f = Flow::Go;
      switch (n.k) {
        case K::Group:
          f = walk(n.kids, 0, v);
          break;
        case K::X:
        case K::TR:
          v.skip(n.w);
          break;
        case K::Lit:
          f = v.literal(n.text);
          break;
        case K::Slash:
          f = v.slash();
          break;
        default:
          f = v.data(n);
          break;
      }
      if (f == Flow::Stop) return Flow::Stop;
    }
  }
  return Flow::Go;
}

// Runs the format over the visitor's items: once through, then from the reversion
// point, each time on a new record, for as long as items remain.
template <class V>
void drive(const Format& f, std::string_view text, V& v) {
  if (walk(f.top, 0, v) == Flow::Stop) return;
  while (v.more()) {
    if (!hasData(f.top, f.reversion)) badFormat(text, "no data descriptor for the items");
    if (v.slash() == Flow::Stop) return;
    if (walk(f.top, f.reversion, v) == Flow::Stop) return;
  }
}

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

[[noreturn]] void mismatch(size_t index, K k, const char* what) {
  throw std::invalid_argument("fixedcol: " + std::string(what) + " " + std::to_string(index + 1) +
                              " does not suit descriptor " + descriptorName(k));
}

// ---------------------------------------------------------------------------
// Output

class Writer {
 public:
  explicit Writer(const std::vector<Item>& items) : items_(items) {}

  bool more() const { return next_ < items_.size(); }

  void skip(int n) { pos_ += static_cast<size_t>(n); }

  Flow literal(const std::string& s) {
    put(s);
    return Flow::Go;
  }

  Flow slash() {
    records_.push_back(std::move(cur_));
    cur_.clear();
    pos_ = 0;
    return Flow::Go;
  }

  Flow data(const Node& n) {
    if (!more()) return Flow::Stop;
    const size_t index = next_++;
    put(field(n, items_[index], index));
    return Flow::Go;
  }

  std::vector<std::string> finish() {
    records_.push_back(std::move(cur_));
    return std::move(records_);
  }

 private:
  // A skip only moves the position: blanks appear only when something is written
  // beyond it, so a record never ends in the blanks of a trailing nX.
  void put(const std::string& s) {
    if (cur_.size() < pos_) cur_.resize(pos_, ' ');
    cur_ += s;
    pos_ = cur_.size();
  }

  static std::string field(const Node& n, const Item& it, size_t index) {
    switch (n.k) {
      case K::I:
        if (auto p = std::get_if<int>(&it)) return fmtI(*p, n.w, n.d);
        if (auto p = std::get_if<long long>(&it)) return fmtI(*p, n.w, n.d);
        break;
      case K::F:
      case K::E: {
        double v = 0;
        if (auto p = std::get_if<int>(&it)) {
          v = *p;
        } else if (auto p = std::get_if<long long>(&it)) {
          v = static_cast<double>(*p);
        } else if (auto p = std::get_if<float>(&it)) {
          v = *p;  // exact: a float's value is a double's
        } else if (auto p = std::get_if<double>(&it)) {
          v = *p;
        } else {
          break;
        }
        return n.k == K::F ? fmtF(v, n.w, n.d) : fmtE(v, n.w, n.d);
      }
      case K::A:
        if (auto p = std::get_if<std::string>(&it)) return fmtA(*p, n.w);
        break;
      case K::L:
        if (auto p = std::get_if<bool>(&it)) return fmtL(*p, n.w);
        break;
      default:
        break;
    }
    mismatch(index, n.k, "item");
  }

  const std::vector<Item>& items_;
  size_t next_ = 0;
  std::vector<std::string> records_;
  std::string cur_;
  size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// Formatted input

class Reader {
 public:
  Reader(const LineSource& next, std::initializer_list<Target> targets)
      : next_(next), targets_(targets) {}

  bool start() {
    if (!next_(line_)) {
      status = ReadStatus::EndOfFile;
      return false;
    }
    return true;
  }

  bool more() const { return index_ < targets_.size(); }

  void skip(int n) { pos_ += static_cast<size_t>(n); }

  Flow literal(const std::string&) { return Flow::Go; }  // refused before the read

  Flow slash() {
    if (!next_(line_)) {
      status = ReadStatus::EndOfFile;
      return Flow::Stop;
    }
    pos_ = 0;
    return Flow::Go;
  }

  Flow data(const Node& n) {
    if (!more()) return Flow::Stop;
    const size_t index = index_++;
    const Target& t = targets_[index];
    if (n.k == K::A) {
      auto p = std::get_if<std::string*>(&t);
      if (!p) mismatch(index, n.k, "target");
      if (n.w < 0) {  // A alone: the rest of the record
        **p = pos_ < line_.size() ? line_.substr(pos_) : std::string();
        pos_ = std::max(pos_, line_.size());
      } else {
        **p = field(n.w);
      }
      return Flow::Go;
    }
    const std::string f = numericField(n.w);
    bool ok = false;
    switch (n.k) {
      case K::I: {
        auto p = std::get_if<int*>(&t);
        if (!p) mismatch(index, n.k, "target");
        long long v = 0;
        ok = readI(f, v) && v >= INT_MIN && v <= INT_MAX;
        if (ok) **p = static_cast<int>(v);
        break;
      }
      case K::F:
      case K::E: {
        RealText rt;
        if (auto p = std::get_if<float*>(&t)) {
          ok = parseReal(withoutBlanks(f), n.d, true, rt) && realValue(rt, **p);
        } else if (auto p = std::get_if<double*>(&t)) {
          ok = parseReal(withoutBlanks(f), n.d, true, rt) && realValue(rt, **p);
        } else {
          mismatch(index, n.k, "target");
        }
        break;
      }
      case K::L: {
        auto p = std::get_if<bool*>(&t);
        if (!p) mismatch(index, n.k, "target");
        ok = parseLogical(f, **p);
        break;
      }
      default:
        break;
    }
    if (ok) return Flow::Go;
    status = ReadStatus::BadNumber;
    return Flow::Stop;
  }

  ReadStatus status = ReadStatus::Ok;

 private:
  // The next w columns; columns beyond the line's end read as blanks.
  std::string field(int w) {
    std::string f(static_cast<size_t>(w), ' ');
    for (size_t i = 0; i < f.size() && pos_ + i < line_.size(); ++i) f[i] = line_[pos_ + i];
    pos_ += static_cast<size_t>(w);
    return f;
  }

  // The next w columns, or fewer when a comma ends the field early; the comma is
  // passed over, so the next field starts right after it.
  std::string numericField(int w) {
    for (size_t i = 0; i < static_cast<size_t>(w) && pos_ + i < line_.size(); ++i) {
      if (line_[pos_ + i] == ',') {
        std::string f = line_.substr(pos_, i);
        pos_ += i + 1;
        return f;
      }
    }
    return field(w);
  }

  const LineSource& next_;
  std::vector<Target> targets_;
  size_t index_ = 0;
  std::string line_;
  size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// List-directed input

class ListReader {
 public:
  ListReader(const LineSource& next, std::initializer_list<Target> targets)
      : next_(next), targets_(targets) {}

  ReadStatus run() {
    // A read always takes a line, even one with nothing to read into.
    if (!next_(line_)) return ReadStatus::EndOfFile;
    for (size_t i = 0; i < targets_.size(); ++i) {
      if (repeat_ == 0) {
        const Step s = nextValue();
        if (s == Step::End) return ReadStatus::EndOfFile;
        if (s == Step::Slash) return ReadStatus::Ok;
      }
      --repeat_;
      if (!null_ && !assign(targets_[i])) return ReadStatus::BadNumber;
    }
    return ReadStatus::Ok;
  }

 private:
  enum class Step { Value, Slash, End };

  // Finds the next value (or null value) and its repeat count. Blanks and line ends
  // separate values; so does one comma with blanks or a line end around it. A
  // second comma gives a null value, which leaves its target as it is.
  Step nextValue() {
    null_ = false;
    for (;;) {
      while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
      if (pos_ == line_.size()) {
        if (!next_(line_)) return Step::End;
        pos_ = 0;
        continue;
      }
      const char c = line_[pos_];
      if (c == '/') return Step::Slash;
      if (c == ',') {
        ++pos_;
        if (afterComma_) {
          null_ = true;
          repeat_ = 1;
          return Step::Value;
        }
        afterComma_ = true;
        continue;
      }
      break;
    }
    afterComma_ = false;
    // r*c repeats the value c r times; r* alone gives r null values.
    repeat_ = 1;
    size_t p = pos_;
    while (p < line_.size() && isDigit(line_[p])) ++p;
    if (p > pos_ && p < line_.size() && line_[p] == '*') {
      long long r = 0;
      std::from_chars(line_.data() + pos_, line_.data() + p, r);
      if (r > 0) {
        repeat_ = r;
        pos_ = p + 1;
        if (pos_ == line_.size() || endsToken(line_[pos_])) null_ = true;
      }
    }
    if (!null_) token();
    // The separator after the value, as far as this line holds it.
    while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
    if (pos_ < line_.size() && line_[pos_] == ',') {
      ++pos_;
      afterComma_ = true;
    }
    return Step::Value;
  }

  static bool endsToken(char c) { return isBlank(c) || c == ',' || c == '/'; }

  // A quoted text (a doubled quote inside is one quote; an unclosed one ends with
  // its line) or a run of characters up to a blank, comma or slash.
  void token() {
    text_.clear();
    quoted_ = false;
    const char q = line_[pos_];
    if (q == '\'' || q == '"') {
      quoted_ = true;
      ++pos_;
      while (pos_ < line_.size()) {
        if (line_[pos_] == q) {
          if (pos_ + 1 < line_.size() && line_[pos_ + 1] == q) {
            text_ += q;
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        text_ += line_[pos_++];
      }
      return;
    }
    while (pos_ < line_.size() && !endsToken(line_[pos_])) text_ += line_[pos_++];
  }

  bool assign(const Target& t) {
    if (auto p = std::get_if<std::string*>(&t)) {
      **p = text_;
      return true;
    }
    if (quoted_) return false;
    if (auto p = std::get_if<int*>(&t)) {
      long long v = 0;
      if (!parseInteger(text_, v) || v < INT_MIN || v > INT_MAX) return false;
      **p = static_cast<int>(v);
      return true;
    }
    if (auto p = std::get_if<bool*>(&t)) return parseLogical(text_, **p);
    RealText rt;
    if (!parseReal(text_, 0, false, rt)) return false;
    if (auto p = std::get_if<float*>(&t)) return realValue(rt, **p);
    return realValue(rt, *std::get<double*>(t));
  }

  const LineSource& next_;
  std::vector<Target> targets_;
  std::string line_;
  size_t pos_ = 0;
  bool afterComma_ = true;  // a comma first of all is a null value
  long long repeat_ = 0;
  bool null_ = false;
  bool quoted_ = false;
  std::string text_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Single fields

std::string fmtI(long long v, int w, int m) {
  if (w <= 0) return {};
  const bool neg = v < 0;
  const unsigned long long mag = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::string digits = (m == 0 && mag == 0) ? std::string() : std::to_string(mag);
  if (m > 0 && static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<size_t>(m) - digits.size(), '0');
  return rightAlign((neg ? "-" : "") + digits, w);
}

// The digits of a non-negative finite value rounded to d decimals (half away from
// zero), the quick way: a = m * 2^e with m a whole number of at most 53 bits, so
// a * 10^d = m * 5^d * 2^(e + d) is worked out exactly in 128-bit integers and
// rounded once. False: not decided here (too many decimals, or too large a value).
static bool quickDecimal(double a, int d, std::string& ip, std::string& frac) {
  if (d > 17 || !(a < 1.0e17)) return false;
  unsigned __int128 k = 0;
  if (a > 0.0) {
    int ex = 0;
    const double fr = std::frexp(a, &ex);
    const auto m = static_cast<std::uint64_t>(std::ldexp(fr, 53));
    unsigned __int128 n = m;
    for (int i = 0; i < d; ++i) n *= 5;
    const int shift = ex - 53 + d;
    if (shift >= 0) {
      if (shift > 30) return false;
      k = n << shift;
    } else if (-shift < 127) {
      const int sh = -shift;
      const unsigned __int128 q = n >> sh;
      const unsigned __int128 r = n - (q << sh);
      k = q + (r >= (static_cast<unsigned __int128>(1) << (sh - 1)) ? 1 : 0);
    }
  }
  if (k > UINT64_MAX) return false;
  std::uint64_t scale = 1;
  for (int i = 0; i < d; ++i) scale *= 10;
  std::uint64_t whole = static_cast<std::uint64_t>(k) / scale, part = static_cast<std::uint64_t>(k) % scale;
  frac.assign(static_cast<std::size_t>(d), '0');
  for (int i = d - 1; i >= 0; --i) {
    frac[static_cast<std::size_t>(i)] = static_cast<char>('0' + part % 10);
    part /= 10;
  }
  char digits[24];
  int nd = 0;
  while (whole != 0) {
    digits[nd++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  ip.assign(digits, digits + nd);
  std::reverse(ip.begin(), ip.end());
  return true;
}

std::string fmtF(double v, int w, int d) {
  if (w <= 0) return {};
  if (d < 0) throw std::invalid_argument("fixedcol: F needs decimals");
  if (!std::isfinite(v)) return nonFinite(v, w);
  const bool neg = std::signbit(v);  // also when it rounds to zero, and for -0.0
  std::string ip, frac;
  if (!quickDecimal(std::fabs(v), d, ip, frac)) {
    Exact e = exactDecimal(std::fabs(v));
    frac = e.fp;
    const bool up = frac.size() > static_cast<size_t>(d) && frac[static_cast<size_t>(d)] >= '5';
    frac.resize(static_cast<size_t>(d), '0');
    ip = e.ip;
    if (up && incrementDigits(frac)) {
      if (ip.empty()) ip = "0";
      if (incrementDigits(ip)) ip.insert(0, 1, '1');
    }
  }
  if (!ip.empty() && ip.find_first_not_of('0') == std::string::npos) ip.clear();
  // A zero before the point only when there is room for it (and always when it is
  // the only digit).
  std::string s = (neg ? "-" : "") + ip + "." + frac;
  if (ip.empty() && (d == 0 || static_cast<int>(s.size()) < w)) s.insert(neg ? 1 : 0, 1, '0');
  return rightAlign(s, w);
}

std::string fmtE(double v, int w, int d) {
  if (w <= 0) return {};
  if (d <= 0) throw std::invalid_argument("fixedcol: E needs decimals");
  if (!std::isfinite(v)) return nonFinite(v, w);
  const bool neg = std::signbit(v);
  const Exact e = exactDecimal(std::fabs(v));
  const std::string all = e.ip + e.fp;
  const size_t first = all.find_first_not_of('0');
  std::string mant(static_cast<size_t>(d), '0');
  long long x = 0;  // the value is 0.mant * 10^x
  if (first != std::string::npos) {
    x = static_cast<long long>(e.ip.size()) - static_cast<long long>(first);
    for (size_t i = 0; i < mant.size() && first + i < all.size(); ++i) mant[i] = all[first + i];
    const size_t after = first + mant.size();
    if (after < all.size() && all[after] >= '5' && incrementDigits(mant)) {
      mant[0] = '1';  // 0.999.. rounded up to 1.000..: one place on
      ++x;
    }
  }
  std::string exp;
  const long long ax = x < 0 ? -x : x;
  if (ax <= 99) {
    exp = std::string("E") + (x < 0 ? '-' : '+') + (ax < 10 ? "0" : "") + std::to_string(ax);
  } else if (ax <= 999) {
    exp = std::string(1, x < 0 ? '-' : '+') + std::to_string(ax);
  } else {
    return stars(w);
  }
  std::string s = (neg ? "-" : "") + std::string(".") + mant + exp;
  if (static_cast<int>(s.size()) < w) s.insert(neg ? 1 : 0, 1, '0');
  return rightAlign(s, w);
}

std::string fmtA(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  if (s.size() >= static_cast<size_t>(w)) return std::string(s.substr(0, static_cast<size_t>(w)));
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + std::string(s);
}

std::string fitLeft(std::string_view s, int w) {
  if (w <= 0) return {};
  std::string out(s.substr(0, std::min(s.size(), static_cast<size_t>(w))));
  out.resize(static_cast<size_t>(w), ' ');
  return out;
}

std::string fmtL(bool v, int w) {
  if (w <= 0) return {};
  return std::string(static_cast<size_t>(w) - 1, ' ') + (v ? 'T' : 'F');
}

// ---------------------------------------------------------------------------

std::vector<std::string> format(std::string_view fmt, const std::vector<Item>& items) {
  const Format f = Parser(fmt).parse();
  Writer w(items);
  drive(f, fmt, w);
  return w.finish();
}

std::string formatText(std::string_view fmt, const std::vector<Item>& items) {
  const std::vector<std::string> records = format(fmt, items);
  std::string s;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i) s += '\n';
    s += records[i];
  }
  return s;
}

ReadStatus readFormatted(std::string_view fmt, const LineSource& next, std::initializer_list<Target> targets) {
  // A bad format fails before any line is taken.
  const Format f = Parser(fmt).parse();
  if (hasLiteral(f.top)) badFormat(fmt, "a literal in an input format");
  Reader r(next, targets);
  if (!r.start()) return r.status;
  drive(f, fmt, r);
  return r.status;
}

ReadStatus readList(const LineSource& next, std::initializer_list<Target> targets) {
  return ListReader(next, targets).run();
}

bool readF(std::string_view field, int d, double& value) {
  RealText t;
  return parseReal(withoutBlanks(field), d, true, t) && realValue(t, value);
}

bool readI(std::string_view field, long long& value) {
  const std::string s = withoutBlanks(field);
  if (s.empty()) {
    value = 0;
    return true;
  }
  return parseInteger(s, value);
}

std::string trimRight(std::string_view s) {
  const std::size_t end = s.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

namespace {

// Fields written at a pointer, without a string per field: for files of millions of
// records. Each takes the quick way where it is exact and leaves every other case
// (values that are not numbers, magnitudes or decimals beyond 64-bit integers) to the
// formatter above, copying its text.

constexpr std::array<std::uint64_t, 28> kPow5 = [] {
  std::array<std::uint64_t, 28> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;  // 5^27 < 2^63
  return p;
}();

constexpr std::array<std::uint64_t, 20> kPow10 = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// A finite non-negative double as m * 2^q, m a whole number below 2^53.
struct Binary {
  std::uint64_t m;
  int q;
};

Binary binaryOf(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {frac, -1074};  // zero or subnormal
  return {frac | (std::uint64_t{1} << 52), biased - 1075};
}

// m * 2^q * 10^s rounded half away from zero, for 0 <= s <= 27: that is m * 5^s *
// 2^(q + s), below 2^116 before the shift, so worked out exactly in 128-bit integers
// and rounded once. False when the result does not fit in 64 bits.
bool scaledRound(Binary b, int s, std::uint64_t& k) {
  const unsigned __int128 n = static_cast<unsigned __int128>(b.m) * kPow5[static_cast<std::size_t>(s)];
  const int shift = b.q + s;
  unsigned __int128 r = 0;
  if (shift >= 0) {
    if (shift >= 64 || (n >> (64 - shift)) != 0) return false;
    r = n << shift;
  } else if (shift > -117) {  // further right every bit of n is gone: the result is 0
    r = ((n >> (-shift - 1)) + 1) >> 1;
  }
  if ((r >> 64) != 0) return false;
  k = static_cast<std::uint64_t>(r);
  return true;
}

// The decimal digits of v, at least `least` of them (zeros in front; none for 0 when
// least is 0), written so that they end just before `end`; returns their start.
char* digitsBefore(char* end, std::uint64_t v, int least) {
  char* p = end;
  while (v >= 100) {
    const std::size_t r = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    p -= 2;
    p[0] = kPairs[r];
    p[1] = kPairs[r + 1];
  }
  if (v >= 10) {
    p -= 2;
    p[0] = kPairs[static_cast<std::size_t>(v) * 2];
    p[1] = kPairs[static_cast<std::size_t>(v) * 2 + 1];
  } else if (v != 0) {
    *--p = static_cast<char>('0' + v);
  }
  while (end - p < least) *--p = '0';
  return p;
}

// n <= 64 bytes copied without a library call: fields are a few to a few dozen
// characters, where the call would cost as much as the copy.
void copyShort(char* dst, const char* src, std::size_t n) {
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(dst + i, src + i, 16);
    std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// The text of a field is built from the end of a buffer of blanks, so that the w
// characters before the end are the field right-aligned whenever it fits.
struct FieldText {
  static constexpr int kRoom = 64;
  char buf[kRoom];
  FieldText() { std::memset(buf, ' ', sizeof buf); }
  char* end() { return buf + kRoom; }
};

// The text [text, f.end()) right-aligned in w columns, or w asterisks when it is wider.
char* place(char* out, int w, FieldText& f, const char* text) {
  const auto len = static_cast<int>(f.end() - text);
  if (len > w) {
    std::memset(out, '*', static_cast<std::size_t>(w));
  } else if (w <= FieldText::kRoom) {
    copyShort(out, f.end() - w, static_cast<std::size_t>(w));
  } else {
    std::memset(out, ' ', static_cast<std::size_t>(w - len));
    std::memcpy(out + (w - len), text, static_cast<std::size_t>(len));
  }
  return out + w;
}

// The low n decimal digits of v (zeros in front where v has fewer), ending just before
// `end`; v keeps the digits above them. Eight at a time in two independent halves.
char* lowDigits(char* end, std::uint64_t& v, int n) {
  const auto pair = [](char* p, std::uint32_t x) { std::memcpy(p, &kPairs[2 * x], 2); };
  for (; n >= 8; n -= 8) {
    const auto low = static_cast<std::uint32_t>(v % 100000000);
    v /= 100000000;
    const std::uint32_t hi = low / 10000, lo = low % 10000;
    end -= 8;
    pair(end, hi / 100);
    pair(end + 2, hi % 100);
    pair(end + 4, lo / 100);
    pair(end + 6, lo % 100);
  }
  for (; n >= 2; n -= 2) {
    end -= 2;
    pair(end, static_cast<std::uint32_t>(v % 100));
    v /= 100;
  }
  if (n == 1) {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return end;
}

// The text of Fw.d the quick way, ending at f.end(): its start, or nullptr where the
// formatter must decide. The text may be wider than w (then the field is asterisks).
char* quickF(FieldText& f, double v, int w, int d) {
  std::uint64_t k = 0;
  if (d < 0 || d > 17 || !std::isfinite(v) || !scaledRound(binaryOf(std::fabs(v)), d, k)) return nullptr;
  char* p = lowDigits(f.end(), k, d);
  *--p = '.';
  const bool neg = std::signbit(v);  // also when it rounds to zero, and for -0.0
  // A zero before the point only when there is room for it (and always when it is
  // the only digit).
  if (k != 0)
    p = digitsBefore(p, k, 0);
  else if (d == 0 || (neg ? 1 : 0) + 1 + d < w)
    *--p = '0';
  if (neg) *--p = '-';
  return p;
}

// The formatter's own text of the field (always w characters for w > 0).
char* copyField(char* out, const std::string& text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

char* putF(char* out, double v, int w, int d) {
  if (w <= 0) return out;
  FieldText f;
  if (char* p = quickF(f, v, w, d)) return place(out, w, f, p);
  return copyField(out, fmtF(v, w, d));
}

char* putFLeft(char* out, double v, int w, int d) {
  if (w <= 0) return out;
  FieldText f;
  if (char* p = quickF(f, v, w, d)) {
    const auto len = static_cast<int>(f.end() - p);
    if (len > w) return place(out, w, f, p);
    copyShort(out, p, static_cast<std::size_t>(len));
    return out + len;
  }
  const std::string text = fmtF(v, w, d);
  const std::size_t first = std::min(text.find_first_not_of(' '), text.size());
  std::memcpy(out, text.data() + first, text.size() - first);
  return out + (text.size() - first);
}

char* putE(char* out, double v, int w, int d) {
  if (w <= 0) return out;
  if (d > 0 && d <= 19 && std::isfinite(v)) {
    const double a = std::fabs(v);
    const Binary b = binaryOf(a);
    std::uint64_t k = 0;  // the value is 0.k * 10^x, k of d digits
    int x = 0;
    bool ok = true;
    if (b.m != 0) {
      // 2^e <= a < 2^(e + 1), so x is floor(e log10 2) + 1 or one more; a guess off
      // by one is put right below by the digits it gives.
      const int e = b.q + 63 - std::countl_zero(b.m);
      x = static_cast<int>(std::floor(e * 0.30102999566398120)) + 1;
      ok = false;
      for (int tries = 0; tries < 4; ++tries) {
        const int s = d - x;
        if (s < 0 || s > 27 || !scaledRound(b, s, k)) break;
        if (k < kPow10[static_cast<std::size_t>(d - 1)]) {
          --x;  // x too large
        } else if (k >= kPow10[static_cast<std::size_t>(d)]) {
          ++x;  // x too small, or 0.99..9 rounded up to 1.00..0: one place on either way
        } else {
          ok = true;
          break;
        }
      }
    }
    if (ok) {
      FieldText f;
      char* p = f.end();
      const int ax = x < 0 ? -x : x;  // |x| <= 343 for any double
      p = digitsBefore(p, static_cast<std::uint64_t>(ax), ax <= 99 ? 2 : 3);
      *--p = x < 0 ? '-' : '+';
      if (ax <= 99) *--p = 'E';
      const auto expLen = static_cast<int>(f.end() - p);
      p = digitsBefore(p, k, d);
      *--p = '.';
      const bool neg = std::signbit(v);
      if ((neg ? 1 : 0) + 1 + d + expLen < w) *--p = '0';
      if (neg) *--p = '-';
      return place(out, w, f, p);
    }
  }
  return copyField(out, fmtE(v, w, d));
}

char* putI(char* out, long long v, int w, int m) {
  if (w <= 0) return out;
  if (m > 40) return copyField(out, fmtI(v, w, m));
  const bool neg = v < 0;
  const unsigned long long mag = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  FieldText f;
  char* p = digitsBefore(f.end(), mag, m < 0 ? 1 : m);
  if (neg) *--p = '-';
  return place(out, w, f, p);
}

void putF(std::string& out, std::size_t at, float v, int w, int d) { putF(&out[at], v, w, d); }

void putI(std::string& out, std::size_t at, long long v, int w) { putI(&out[at], v, w); }

}  // namespace fixedcol
