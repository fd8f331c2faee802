// The ray classes of the footprint as the map shows them. A point's class is the low
// byte of its ray word; 16, 17 and 19 are read as fill, carpet and post-focus. The
// cursor panel shows the class's name, the class fill draws in its colour.
#pragma once
#include <string_view>

#include "platform/kit.h"

namespace trx {

struct RayClass {
  int classByte;
  std::string_view name;  // five characters, for the cursor panel's value line
  int fillColour;         // palette number of the class fill
};

inline constexpr RayClass RAYCLASSES[] = {
    {16, " fill", kit::ColourGreen},  {0, " none", kit::ColourLightGrey},
    {1, " carp", kit::ColourBlue},    {17, " carp", kit::ColourBlue},
    {2, " foc ", kit::ColourRed},     {3, " post", kit::ColourYellow},
    {19, " post", kit::ColourYellow},
};

// The table's entry for a class byte, or nullptr for a class the map has no name for.
constexpr const RayClass* rayClass(int classByte) {
  for (const RayClass& c : RAYCLASSES)
    if (c.classByte == classByte) return &c;
  return nullptr;
}

}  // namespace trx
