// The six dialogs of the program. Every position and size is in dialog units
// (x, y, width, height); texts stand exactly as they are shown, leading blanks
// included.
#include "resources/dialogs.h"

#include "platform/kit/kit.h"
#include "trxfoot.h"

namespace resources {

namespace {

using kit::ControlKind;
using kit::DialogControl;
using kit::DialogResource;

constexpr ControlKind Button = ControlKind::PushButton;
constexpr ControlKind DefButton = ControlKind::DefaultPushButton;
constexpr ControlKind Text = ControlKind::StaticText;
constexpr ControlKind Line = ControlKind::LineEdit;
constexpr ControlKind Real = ControlKind::RealEdit;
constexpr ControlKind Double = ControlKind::DoubleEdit;

constexpr std::string_view kFont = "MS Sans Serif";

// Five title lines, edited as they will stand in the title block. No buttons:
// Enter accepts (IdOk) and ESC cancels (IdCancel). A line holds what the settings file
// keeps of it, so the fields stop taking characters there.
constexpr DialogControl kTitles[] = {
    {kTitleLine1, Line, "", 10, 18, 236, 10, trx::TITLEWIDTH},
    {kTitleLine1 + 1, Line, "", 10, 28, 236, 10, trx::TITLEWIDTH},
    {kTitleLine1 + 2, Line, "", 10, 38, 236, 10, trx::TITLEWIDTH},
    {kTitleLine1 + 3, Line, "", 10, 48, 236, 10, trx::TITLEWIDTH},
    {kTitleLine1 + 4, Line, "", 10, 58, 236, 10, trx::TITLEWIDTH},
};

// Six contour levels between the metric's smallest and largest value (the two
// range texts are filled by the program).
constexpr DialogControl kLevels[] = {
    {kLevelsMinText, Text, "", 16, 5, 60, 10},
    {11, Text, "Value:", 8, 25, 20, 10},
    {12, Text, "Value:", 8, 45, 20, 10},
    {3, Text, "Value:", 8, 66, 20, 10},
    {4, Text, "Value:", 8, 86, 20, 10},
    {5, Text, "Value:", 8, 105, 20, 10},
    {6, Text, "Value:", 8, 125, 20, 10},
    {kLevel1, Real, "", 34, 23, 48, 14},
    {kLevel1 + 1, Real, "", 34, 43, 48, 14},
    {kLevel1 + 2, Real, "", 34, 63, 48, 14},
    {kLevel1 + 3, Real, "", 34, 83, 48, 14},
    {kLevel1 + 4, Real, "", 34, 103, 48, 14},
    {kLevel1 + 5, Real, "", 34, 123, 48, 14},
    {kLevelsMaxText, Text, "", 16, 145, 60, 10},
    {kLevelsDone, Button, " Done", 30, 159, 28, 14},
};

constexpr DialogControl kPrintScale[] = {
    {kMapPrint, Button, "Print", 10, 5, 64, 14},
    {kMapMetafile, Button, "WMF Output", 10, 25, 64, 14},
    {kMapRescale, Button, " Rescale Only", 10, 45, 64, 14},
    {14, Text, "Scale:", 12, 64, 24, 10},
    {15, Text, "1:", 12, 79, 8, 10},
    {kScaleField, Real, "", 22, 77, 52, 14},
};

constexpr DialogControl kPoint[] = {
    {1001, Text, "Enter X, Y of desired boom:", 1, 0, 94, 10},
    {1004, Text, "X:", 10, 17, 8, 8},
    {1005, Text, "Y:", 10, 33, 9, 7},
    {kPointX, Real, "", 24, 15, 45, 14},
    {kPointY, Real, "", 24, 31, 45, 14},
    {1006, Text, "feet", 75, 18, 14, 8},
    {1007, Text, "feet", 75, 34, 14, 8},
    {kit::IdOk, DefButton, "OK", 26, 53, 40, 14},
};

constexpr DialogControl kGraphicOutput[] = {
    {kGraphicPrint, Button, "Print", 8, 5, 42, 14},
    {1010, Text, "or", 58, 8, 10, 8},
    {kGraphicMetafile, Button, "WMF Output", 75, 5, 42, 14},
    {kGraphicCancel, Button, "Cancel", 8, 27, 40, 14},
    {1013, Text, "(Fuhgeddaboutit)", 54, 30, 60, 8},
};

constexpr DialogControl kCoordinate[] = {
    {1002, Text, "Enter coordinates of desired boom:", 1, 2, 130, 8},
    {1014, Text, "Longitude", 5, 16, 35, 9},
    {1016, Text, "Latitude", 5, 33, 35, 7},
    {kLongitude, Double, "", 50, 15, 50, 14},
    {kLatitude, Double, "", 50, 32, 50, 14},
    {1015, Text, "Deg", 108, 18, 14, 8},
    {1017, Text, "Deg", 108, 34, 14, 8},
    {kit::IdOk, DefButton, "OK", 56, 53, 40, 14},
};

constexpr DialogResource kDialogs[] = {
    {kTitlesDialog, "Enter/Edit Title.  Enter when done, ESC to cancel", 248, 90, kFont, 8, kTitles},
    {kLevelsDialog, "Contour Values", 83, 181, kFont, 8, kLevels},
    {kPrintScaleDialog, "Print/Scale Options", 88, 103, kFont, 8, kPrintScale},
    {kPointDialog, "Specific Point Boom", 116, 74, kFont, 8, kPoint},
    {kGraphicOutputDialog, "Graphic Output Options", 128, 52, kFont, 8, kGraphicOutput},
    {kCoordinateDialog, "Specific Coordinate Boom", 145, 74, kFont, 8, kCoordinate},
};

}  // namespace

std::span<const kit::DialogResource> dialogs() { return kDialogs; }

}  // namespace resources
