// Formatted input: records cut into fields by an edit-descriptor format, and the
// numbers and logicals in them (which list-directed input reads the same way).
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#include "platform/runtime/fixedcol.h"
#include "platform/runtime/fixedcol_format.h"
#include "platform/runtime/fixedcol_scan.h"

namespace fixedcol {

namespace detail {

std::string withoutBlanks(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (!isBlank(c)) r += c;
  return r;
}

// Splits sign, digits and exponent into RealText so that the value is digits times 10^exp, leading
// zeros kept. implied counts only when there is no point: "1234" with implied 2 gives exp -2,
// 12.34; "1.5E2" gives digits "15", exp 1.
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
  // With emptyIsZero a field of only a sign or a point passes with no digits and reads as zero;
  // list input needs a digit.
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
    // An exponent needs digits of its own and a digit before it, so ".E5" fails even under
    // emptyIsZero.
    if (p == first || !anyDigit) return false;
    if (negExp) e = -e;
  }
  if (p != s.size()) return false;
  out.exp = e - (point ? fracDigits : implied);
  return true;
}

namespace {

template <class T>
bool realValueOf(const RealText& t, T& value) {
  // Leading zeros are dropped so the digit count gives the order; all zeros give a zero that keeps
  // its sign.
  size_t nz = 0;
  while (nz < t.digits.size() && t.digits[nz] == '0') ++nz;
  const std::string digits = t.digits.substr(nz);
  if (digits.empty()) {
    value = t.neg ? -T(0) : T(0);
    return true;
  }
  // order is the decimal exponent of the first digit: "15" with exp 1 is 1.5e2, order 2.
  const long long order = static_cast<long long>(digits.size()) - 1 + t.exp;
  T v{};
  if (order > 400) return false;  // far too large for any of the types
  if (order < -400) {
    v = 0;
  } else {
    // The digits are handed to from_chars as "digits e exp", which does the conversion and
    // rounding to T.
    const std::string c = digits + "e" + std::to_string(t.exp);
    auto r = std::from_chars(c.data(), c.data() + c.size(), v, std::chars_format::scientific);
    if (r.ec == std::errc::result_out_of_range) {
      // from_chars reports overflow and underflow alike; the sign of order tells which.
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

}  // namespace

bool realValue(const RealText& t, float& value) { return realValueOf(t, value); }
bool realValue(const RealText& t, double& value) { return realValueOf(t, value); }

// Only an optional sign followed by digits, no blanks; false on an empty text, a sign alone, or a
// value beyond long long.
bool parseInteger(std::string_view s, long long& value) {
  std::size_t p = 0;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
  if (p == s.size()) return false;
  for (std::size_t i = p; i < s.size(); ++i)
    if (!isDigit(s[i])) return false;
  // from_chars takes a minus but no plus: a minus stays in front of the digits.
  const char* first = s.data() + (s[0] == '-' ? 0 : p);
  const char* last = s.data() + s.size();
  long long v = 0;
  auto r = std::from_chars(first, last, v);
  if (r.ec != std::errc{} || r.ptr != last) return false;
  value = v;
  return true;
}

// Leading blanks and one point are skipped, then the first letter decides, so ".TRUE.", "t" and
// "Fx" all read; an empty or blank text is false and leaves value as it was.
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

}  // namespace detail

using namespace detail;

namespace {

// The visitor drive walks: line_ and pos_ are the current record and column, index_ the next
// target, and status keeps the EndOfFile or BadNumber that stopped the walk.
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
    // index_ advances first, so a field that fails still uses up its target.
    const size_t index = index_++;
    const Target& t = targets_[index];
    if (n.k == K::A) {
      auto p = std::get_if<std::string*>(&t);
      if (!p) mismatch(index, n.k, "target");
      if (n.w < 0) {  // A alone: the rest of the record
        **p = pos_ < line_.size() ? line_.substr(pos_) : std::string();
        // max keeps pos_ from moving back when a skip already went past the end.
        pos_ = std::max(pos_, line_.size());
      } else {
        **p = field(n.w);
      }
      return Flow::Go;
    }
    // Numeric fields may end at a comma; an A field takes a comma as text.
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
          // E is read as F, n.d giving the implied decimals: "  1234" under F10.2 is 12.34.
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
        // Not stripped: parseLogical skips leading blanks itself, and an all-blank field fails.
        ok = parseLogical(f, **p);
        break;
      }
      default:
        break;
    }
    // Each branch assigns only on success, so a failed field leaves its target unchanged.
    if (ok) return Flow::Go;
    status = ReadStatus::BadNumber;
    return Flow::Stop;
  }

  ReadStatus status = ReadStatus::Ok;

 private:
  // The next w columns; columns beyond the line's end read as blanks.
  std::string field(int w) {
    std::string f(static_cast<size_t>(w), ' ');
    // Filled with blanks first, so the line "12" under I5 gives "12   ".
    for (size_t i = 0; i < f.size() && pos_ + i < line_.size(); ++i) f[i] = line_[pos_ + i];
    pos_ += static_cast<size_t>(w);
    return f;
  }

  // The next w columns, or fewer when a comma ends the field early; the comma is
  // passed over, so the next field starts right after it.
  std::string numericField(int w) {
    // E.g. "0.5,1.5" under (2F10.2): the first field is "0.5", pos_ moves to 4, and the second
    // reads "1.5" blank-padded.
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

}  // namespace

ReadStatus readFormatted(std::string_view fmt, const LineSource& next, std::initializer_list<Target> targets) {
  // A bad format fails before any line is taken.
  const Format f = parseFormat(fmt);
  if (hasLiteral(f.top)) badFormat(fmt, "a literal in an input format");
  Reader r(next, targets);
  // No first line: EndOfFile with every target untouched.
  if (!r.start()) return r.status;
  drive(f, fmt, r);
  return r.status;
}

bool readF(std::string_view field, int d, double& value) {
  RealText t;
  return parseReal(withoutBlanks(field), d, true, t) && realValue(t, value);
}

bool readI(std::string_view field, long long& value) {
  const std::string s = withoutBlanks(field);
  // An all-blank field reads as 0; inner blanks are dropped, so " 1 2" is 12.
  if (s.empty()) {
    value = 0;
    return true;
  }
  return parseInteger(s, value);
}

std::string trimRight(std::string_view s) {
  // Only ' ' counts as trailing; a tab stays. An empty or all-blank text gives "".
  const std::size_t end = s.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

}  // namespace fixedcol
