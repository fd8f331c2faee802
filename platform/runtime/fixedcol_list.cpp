// List-directed input: values separated by blanks or commas, over as many lines as
// the targets need.
#include <charconv>
#include <climits>
#include <vector>

#include "platform/runtime/fixedcol.h"
#include "platform/runtime/fixedcol_format.h"
#include "platform/runtime/fixedcol_scan.h"

namespace fixedcol {

using namespace detail;

namespace {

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

ReadStatus readList(const LineSource& next, std::initializer_list<Target> targets) {
  return ListReader(next, targets).run();
}

}  // namespace fixedcol
