// The program's dialog resources, 101 to 106, as tables the kit builds dialogs from.
#pragma once
#include <span>

#include "platform/kit/dialogres.h"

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

// The controls the program fills, reads or waits for, one name each; the program and
// the tables below use these names, so a control renumbered here stays found. Texts
// that only label a field keep their numbers in the tables alone.
// Titles: lines 1 to 5 are kTitleLine1 to kTitleLine1 + 4.
inline constexpr int kTitleLine1 = 501;
// Levels: levels 1 to 6 are kLevel1 to kLevel1 + 5; the metric's smallest and largest
// value are written into two texts; " Done" takes the levels.
inline constexpr int kLevel1 = 501;
inline constexpr int kLevelsMinText = 7, kLevelsMaxText = 8;
inline constexpr int kLevelsDone = 13;
// Print/scale: the three choices and the scale field.
inline constexpr int kMapPrint = 501, kMapRescale = 502, kMapMetafile = 506;
inline constexpr int kScaleField = 503;
// A point by x and y, in feet.
inline constexpr int kPointX = 501, kPointY = 502;
// The point display's output choice.
inline constexpr int kGraphicPrint = 1003, kGraphicMetafile = 1008, kGraphicCancel = 1011;
// A point by longitude and latitude, in degrees.
inline constexpr int kLongitude = 1009, kLatitude = 1012;

std::span<const kit::DialogResource> dialogs();

}  // namespace resources
