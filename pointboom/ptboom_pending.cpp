// Stand-in for the point display until its own routine is in place: it shows nothing
// and hands the map back at once, with every argument as it came.
#include "pointboom/ptboom.h"

namespace trx {

void PTBOOM(int&, float&, float&, float&, bool&, int&, bool&, const std::string&, bool, const std::string&) {}

}  // namespace trx
