// The ray word of a footprint point (RAYGRID) and the ray classes. A ray word is the
// signature record number times 256 plus the ray class in its low byte; record 0 means
// that the ray has no stored signature. The one table of the classes says how the map
// shows each: the cursor panel's name and the class fill's colour.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/kit/kit.h"

namespace trx {

// The signature record of a ray word (divided as the word was made, towards zero).
constexpr int32_t rayRecord(int32_t word) { return word / 256; }
// The class byte of a ray word: its low byte, 0 to 255.
constexpr int rayClassByte(int32_t word) { return static_cast<int>(static_cast<uint32_t>(word) & 0xFFu); }
// The ray word of a record and a class byte, as the result files hold it.
constexpr int32_t rayWord(int32_t record, int classByte) { return record * 256 + classByte; }

// The class bytes: none, carpet, focus and post-focus; 16 marks a fill point, and 17
// and 19 are read as carpet and post-focus.
enum RayClassByte : int {
  RAY_NONE = 0,
  RAY_CARPET = 1,
  RAY_FOCUS = 2,
  RAY_POSTFOCUS = 3,
  RAY_FILL = 16,
  RAY_FILLCARPET = 17,
  RAY_FILLPOSTFOCUS = 19,
};

struct RayClass {
  int classByte;
  std::string_view name;  // five characters, for the cursor panel's value line
  int fillColour;         // palette number of the class fill
};

inline constexpr RayClass RAYCLASSES[] = {
    {RAY_FILL, " fill", kit::ColourGreen},          {RAY_NONE, " none", kit::ColourLightGrey},
    {RAY_CARPET, " carp", kit::ColourBlue},         {RAY_FILLCARPET, " carp", kit::ColourBlue},
    {RAY_FOCUS, " foc ", kit::ColourRed},           {RAY_POSTFOCUS, " post", kit::ColourYellow},
    {RAY_FILLPOSTFOCUS, " post", kit::ColourYellow},
};

// The table's entry for a class byte, or nullptr for a class the map has no name for.
constexpr const RayClass* rayClass(int classByte) {
  for (const RayClass& c : RAYCLASSES)
    if (c.classByte == classByte) return &c;
  return nullptr;
}

}  // namespace trx
