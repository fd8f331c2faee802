// Numbers and logicals read out of text, as the formatted reader and the list-directed
// reader share them. Private to the fixed-column files (fixedcol_*.cpp).
#pragma once
#include <string>
#include <string_view>

namespace fixedcol::detail {

std::string withoutBlanks(std::string_view s);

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
bool parseReal(std::string_view s, int implied, bool emptyIsZero, RealText& out);
// The number as the nearest value of the type; false when it is too large for it.
bool realValue(const RealText& t, float& value);
bool realValue(const RealText& t, double& value);
// [sign] digits, nothing else.
bool parseInteger(std::string_view s, long long& value);
// Logical input: optional blanks, an optional point, then T or F; what follows the
// letter is not looked at (".TRUE." and "Tom" both read as true).
bool parseLogical(std::string_view s, bool& value);

}  // namespace fixedcol::detail
