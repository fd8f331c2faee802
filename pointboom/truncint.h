// Truncation of a real to a 32-bit integer, as the processor's truncating conversion
// gives it: toward zero, and the "integer indefinite" value INT32_MIN for a value
// that is not a number or lies outside the 32-bit range. The point boom routines
// truncate quotients that can be infinite or not a number when their data are
// degenerate; this keeps those cases defined and gives the results the original
// routines give.
#pragma once
#include <cmath>
#include <cstdint>

namespace trx {

inline int32_t truncToInt(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

}  // namespace trx
