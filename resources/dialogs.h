// The program's dialog resources, 101 to 106, as tables the kit builds dialogs from.
#pragma once
#include <span>

#include "platform/dialogres.h"

namespace resources {

// Titles (F5) and contour levels (F4).
inline constexpr int kTitlesDialog = 101;
inline constexpr int kLevelsDialog = 102;
// The map's print, metafile and scale choice (F6).
inline constexpr int kPrintScaleDialog = 103;
// A point by its map coordinates (P).
inline constexpr int kPointDialog = 104;
// The point display's print or metafile choice (F6).
inline constexpr int kGraphicOutputDialog = 105;
// A point by longitude and latitude (L).
inline constexpr int kCoordinateDialog = 106;

std::span<const kit::DialogResource> dialogs();

}  // namespace resources
