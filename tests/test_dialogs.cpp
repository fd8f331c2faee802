// The kit's dialogs over the recording host: the six resources, dialog units, the
// numbers and texts of fields, push buttons through the event wait, and the cancel
// of a dialog that nobody can answer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kittest.h"
#include "platform/kit/dialogres.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "resources/dialogs.h"
#include "tests/recordinghost/recording_host.h"
#include "testutil.h"

using namespace kit;
// The dialogs and the controls the program uses by their names; the texts that only
// label a field have no name and are known by their numbers in the tables alone.
using namespace resources;

namespace {

// Turns an id into its decimal text, so that expected log lines can be built from the resource
// constants instead of from literal numbers.
std::string n(int id) { return std::to_string(id); }

// ---- the resources ----------------------------------------------------------------------

struct ExpControl {
  int id;
  ControlKind kind;
  std::string text;
  // Position and size exactly as the resource table gives them. They are compared one for one with
  // the control's x, y, width and height, and must lie within the dialog's width and height.
  int x, y, w, h;
};

// One expected dialog. The controls must appear in the same order as in the resource, because the
// test pairs them by index, not by id.
struct ExpDialog {
  int id;
  std::string caption;
  int w, h;
  std::vector<ExpControl> controls;
};

// One- and two-letter aliases for the control kinds, only to keep each row of the table below on
// one line.
constexpr ControlKind B = ControlKind::PushButton;
constexpr ControlKind DB = ControlKind::DefaultPushButton;
constexpr ControlKind T = ControlKind::StaticText;
constexpr ControlKind L = ControlKind::LineEdit;
constexpr ControlKind R = ControlKind::RealEdit;
constexpr ControlKind D = ControlKind::DoubleEdit;

// Built once on the first call, as a function-local static, and handed out by reference. The order
// of the dialogs does not matter, since each one is looked up by its id.
const std::vector<ExpDialog>& expectedDialogs() {
  static const std::vector<ExpDialog> v = {
      {kTitlesDialog, "Enter/Edit Title.  Enter when done, ESC to cancel", 248, 90,
       {{kTitleLine1, L, "", 10, 18, 236, 10},
        {kTitleLine1 + 1, L, "", 10, 28, 236, 10},
        {kTitleLine1 + 2, L, "", 10, 38, 236, 10},
        {kTitleLine1 + 3, L, "", 10, 48, 236, 10},
        {kTitleLine1 + 4, L, "", 10, 58, 236, 10}}},
      {kLevelsDialog, "Contour Values", 83, 181,
       {{kLevelsMinText, T, "", 16, 5, 60, 10},
        {11, T, "Value:", 8, 25, 20, 10},
        {12, T, "Value:", 8, 45, 20, 10},
        {3, T, "Value:", 8, 66, 20, 10},
        {4, T, "Value:", 8, 86, 20, 10},
        {5, T, "Value:", 8, 105, 20, 10},
        {6, T, "Value:", 8, 125, 20, 10},
        {kLevel1, R, "", 34, 23, 48, 14},
        {kLevel1 + 1, R, "", 34, 43, 48, 14},
        {kLevel1 + 2, R, "", 34, 63, 48, 14},
        {kLevel1 + 3, R, "", 34, 83, 48, 14},
        {kLevel1 + 4, R, "", 34, 103, 48, 14},
        {kLevel1 + 5, R, "", 34, 123, 48, 14},
        {kLevelsMaxText, T, "", 16, 145, 60, 10},
        {kLevelsDone, B, " Done", 30, 159, 28, 14}}},
      {kPrintScaleDialog, "Print/Scale Options", 88, 103,
       {{kMapPrint, B, "Print", 10, 5, 64, 14},
        {kMapMetafile, B, "WMF Output", 10, 25, 64, 14},
        {kMapRescale, B, " Rescale Only", 10, 45, 64, 14},
        {14, T, "Scale:", 12, 64, 24, 10},
        {15, T, "1:", 12, 79, 8, 10},
        {kScaleField, R, "", 22, 77, 52, 14}}},
      {kPointDialog, "Specific Point Boom", 116, 74,
       {{1001, T, "Enter X, Y of desired boom:", 1, 0, 94, 10},
        {1004, T, "X:", 10, 17, 8, 8},
        {1005, T, "Y:", 10, 33, 9, 7},
        {kPointX, R, "", 24, 15, 45, 14},
        {kPointY, R, "", 24, 31, 45, 14},
        {1006, T, "feet", 75, 18, 14, 8},
        {1007, T, "feet", 75, 34, 14, 8},
        {IdOk, DB, "OK", 26, 53, 40, 14}}},
      {kGraphicOutputDialog, "Graphic Output Options", 128, 52,
       {{kGraphicPrint, B, "Print", 8, 5, 42, 14},
        {1010, T, "or", 58, 8, 10, 8},
        {kGraphicMetafile, B, "WMF Output", 75, 5, 42, 14},
        {kGraphicCancel, B, "Cancel", 8, 27, 40, 14},
        {1013, T, "(Fuhgeddaboutit)", 54, 30, 60, 8}}},
      {kCoordinateDialog, "Specific Coordinate Boom", 145, 74,
       {{1002, T, "Enter coordinates of desired boom:", 1, 2, 130, 8},
        {1014, T, "Longitude", 5, 16, 35, 9},
        {1016, T, "Latitude", 5, 33, 35, 7},
        {kLongitude, D, "", 50, 15, 50, 14},
        {kLatitude, D, "", 50, 32, 50, 14},
        {1015, T, "Deg", 108, 18, 14, 8},
        {1017, T, "Deg", 108, 34, 14, 8},
        {IdOk, DB, "OK", 56, 53, 40, 14}}},
  };
  return v;
}

TEST(DialogResources, EachOfTheSixHoldsItsControlsAsGiven) {
  // Together with the lookup of every expected id below, an equal count means the program's table
  // holds no dialog beyond these six.
  EXPECT_EQ(resources::dialogs().size(), expectedDialogs().size());
  for (const ExpDialog& e : expectedDialogs()) {
    // Labels any failure inside the loop with the dialog's id; the inner trace adds the control's
    // id.
    SCOPED_TRACE(e.id);
    const DialogResource* res = findDialogResource(e.id);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->caption, e.caption);
    EXPECT_EQ(res->width, e.w);
    EXPECT_EQ(res->height, e.h);
    EXPECT_EQ(res->fontName, "MS Sans Serif");
    EXPECT_EQ(res->fontSize, 8);
    ASSERT_EQ(res->controls.size(), e.controls.size());
    for (std::size_t i = 0; i < e.controls.size(); ++i) {
      const ExpControl& x = e.controls[i];
      const DialogControl& c = res->controls[i];
      SCOPED_TRACE(x.id);
      EXPECT_EQ(c.id, x.id);
      EXPECT_EQ(c.kind, x.kind);
      EXPECT_EQ(c.text, x.text);
      EXPECT_EQ(c.x, x.x);
      EXPECT_EQ(c.y, x.y);
      EXPECT_EQ(c.width, x.w);
      EXPECT_EQ(c.height, x.h);
      // A control is found by its id, and lies inside the dialog.
      EXPECT_EQ(res->control(x.id), &c);
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      // Every control must end inside its dialog. For example, a title line at x 10 with width 236
      // ends at 246, within the titles dialog's 248.
      EXPECT_LE(c.x + c.width, res->width);
      EXPECT_LE(c.y + c.height, res->height);
    }
  }
  // Ids just outside the range from the first to the last dialog must give nullptr, not a
  // neighbouring dialog.
  EXPECT_EQ(findDialogResource(kTitlesDialog - 1), nullptr);
  EXPECT_EQ(findDialogResource(kCoordinateDialog + 1), nullptr);
}

// Only the title lines have a limit: what the settings file keeps of a title.
TEST(DialogResources, OnlyTheTitleFieldsHaveALimit) {
  for (const DialogResource& res : resources::dialogs())
    for (const DialogControl& c : res.controls) {
      // The five title lines are kTitleLine1 up to kTitleLine1 + 4. Every other control, in any
      // dialog, must carry 0, which the field-limit tests below treat as no limit.
      const bool title = res.id == kTitlesDialog && c.id >= kTitleLine1 && c.id < kTitleLine1 + 5;
      EXPECT_EQ(c.maxBytes, title ? 58 : 0) << res.id << " " << c.id;
    }
}

// "é" is two bytes (C3 A9), "€" three (E2 82 AC).
TEST(FieldLimit, FitBytesNeverSplitsACharacter) {
  // The text, the limit in bytes, and the expected length of the longest prefix that fits without
  // cutting a character in two.
  struct Case {
    std::string text;
    int maxBytes;
    std::size_t fits;
  };
  const Case cases[] = {
      {"abc", 3, 3},          {"abcd", 3, 3},         {"ab\xc3\xa9", 3, 2}, {"ab\xc3\xa9", 4, 4},
      {"\xe2\x82\xac", 2, 0}, {"\xe2\x82\xac", 3, 3}, {"abc", 0, 3},          {"", 5, 0},
  };
  // For example, "ab" followed by the two-byte é, with a limit of 3: a and b take 2 bytes, and é
  // would make 4, so 2 fit. With a limit of 0 the whole text fits, so "abc" gives 3.
  for (const Case& c : cases) EXPECT_EQ(fitBytes(c.text, c.maxBytes), c.fits) << c.text << " " << c.maxBytes;
}

// fitEdit compares the text before and after one edit and, knowing the cursor, finds what was put
// in. It returns nothing when the result already fits or nothing was inserted; otherwise it
// returns the cut text and the cursor.
TEST(FieldLimit, AnEditIsCutToWhatItPutInThatFits) {
  struct Case {
    const char* name;
    std::string before, after;
    std::size_t cursor;  // after the edit, in bytes
    int maxBytes;
    bool cut;
    std::string text;
    // Where the cursor goes after the cut: right after the part of the insertion that was kept.
    std::size_t newCursor;
  };
  // Take PasteInTheMiddleKeepsTheTail: "ab" becomes "aXYZb" with the cursor at 4, so XYZ went in
  // after a. The kept a and b use 2 of the 4 bytes, leaving room for XY. The result is "aXYb",
  // with the cursor at 1 + 2 = 3.
  const Case cases[] = {
      {"FitsAsItIs", "abc", "abcd", 4, 4, false, "", 0},
      {"TypedAtTheEndOfAFullField", "abcd", "abcde", 5, 4, true, "abcd", 4},
      {"TypedAtTheStartKeepsTheEnd", "abcd", "Xabcd", 1, 4, true, "abcd", 0},
      {"TypedInTheMiddle", "abcd", "abXcd", 3, 4, true, "abcd", 2},
      {"PasteTakesWhatFits", "ab", "abXYZ", 5, 4, true, "abXY", 4},
      {"PasteInTheMiddleKeepsTheTail", "ab", "aXYZb", 4, 4, true, "aXYb", 3},
      {"PasteOverASelection", "abcd", "aWXYZd", 5, 5, true, "aWXYd", 4},
      // The same letter typed into a run of it: the cursor tells where it went.
      {"SameLetterTypedFirst", "aaa", "aaaa", 1, 3, true, "aaa", 0},
      {"SameLetterTypedLast", "aaa", "aaaa", 4, 3, true, "aaa", 3},
      {"WideCharacterGoesWholeOrNot", "ab", "ab\xc3\xa9", 4, 3, true, "ab", 2},
      {"WideCharacterThatFits", "ab", "ab\xc3\xa9x", 5, 4, true, "ab\xc3\xa9", 4},
      // The same first byte before and after: the edit starts at that character.
      {"ReplacedCharacterSharingItsLeadByte", "\xc3\xa9", "\xc3\xa8X", 3, 2, true, "\xc3\xa8", 2},
      {"DifferentCharacterSameLeadByte", "\xc3\xa9", "\xc3\xa8\xc3\xa9", 2, 2, true, "\xc3\xa9", 0},
      // Nothing put in: a field too long already keeps what is left of it.
      {"DeletionFromATooLongText", "abcdef", "abcef", 3, 4, false, "", 0},
      {"NoLimit", "", "abcdefgh", 8, 0, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<FittedEdit> fit = fitEdit(c.before, c.after, c.cursor, c.maxBytes);
    // Only when a cut is expected are its text and cursor checked; a case that needs no cut stops
    // after this line.
    ASSERT_EQ(fit.has_value(), c.cut);
    if (!fit) continue;
    EXPECT_EQ(fit->text, c.text);
    EXPECT_EQ(fit->cursor, c.newCursor);
  }
}

// dialogUnitsToPixels scales x and width by the base width over 4, and y and height by the base
// height over 8, rounding halves up.
TEST(DialogUnits, ScaleByAQuarterCharacterAcrossAndAnEighthDown) {
  struct Case {
    int x, y, w, h, bx, by;
    // The expected pixel rectangle, in the same order as the four dialog-unit inputs.
    PixelRect want;
  };
  const Case cases[] = {
      {0, 0, 4, 8, 6, 13, {0, 0, 6, 13}},      // four units one character, eight one line
      {10, 18, 236, 10, 6, 13, {15, 29, 354, 16}},  // 29.25 -> 29, 16.25 -> 16
      {1, 4, 3, 12, 6, 13, {2, 7, 5, 20}},     // halves round up: 1.5, 6.5, 4.5, 19.5
      {34, 23, 48, 14, 7, 16, {60, 46, 84, 28}},  // 59.5 -> 60
  };
  for (const Case& c : cases)
    EXPECT_EQ(dialogUnitsToPixels(c.x, c.y, c.w, c.h, c.bx, c.by), c.want) << c.x << "," << c.y;
  // The average over the 52 letters, rounded: 312 / 52 = 6; 338 / 52 = 6.5 -> 7.
  EXPECT_EQ(dialogBaseWidth(312), 6);
  // dialogBaseWidth divides the summed width by 52 and rounds halves up. So 338 gives exactly 6.5,
  // which becomes 7, while 337 gives about 6.48, which becomes 6.
  EXPECT_EQ(dialogBaseWidth(338), 7);
  EXPECT_EQ(dialogBaseWidth(337), 6);
}

// ---- the routines -------------------------------------------------------------------------

class DialogTest : public testutil::RecordingKitTest {
 protected:
  // Every test in this fixture starts after install() and a started 1333 by 1000 window, so the
  // kit is started before the first dialog call.
  void SetUp() override {
    install();
    startWindow(1333, 1000, "Dialog test");
  }

  // Short forms of the fixture's calls: the next kit event, and the host's record of every call so
  // far.
  testutil::KitEvent wait() { return testutil::waitEvent(); }
  std::vector<std::string> log() const { return rec->log(); }
};

// Loading alone fills every field, static texts included, with the resource's text. Nothing counts
// as shown, and shownDialog stays 0, until WDialogShow; hiding returns it to 0.
TEST_F(DialogTest, LoadShowAndHideAreLoggedAndBuildTheResourcesTexts) {
  WDialogLoad(kGraphicOutputDialog);
  EXPECT_EQ(rec->dialogField(kGraphicPrint), "Print");
  EXPECT_EQ(rec->dialogField(1013), "(Fuhgeddaboutit)");
  EXPECT_EQ(rec->shownDialog(), 0);
  // The third argument is the field to focus, and it is logged after the two -1 positions; the
  // fourth is the mode.
  WDialogShow(-1, -1, 0, SemiModeless);
  EXPECT_EQ(rec->shownDialog(), kGraphicOutputDialog);
  WDialogHide();
  EXPECT_EQ(rec->shownDialog(), 0);
  const std::string d = n(kGraphicOutputDialog);
  EXPECT_EQ(log(), (std::vector<std::string>{"WDialogLoad " + d + " \"Graphic Output Options\"",
                                             "WDialogShow " + d + " -1 -1 0", "WDialogHide " + d}));
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

// Events come out of the wait in the order they were pushed. A button event carries the dialog id
// in r.win() and the control id in r.value1().
TEST_F(DialogTest, PushButtonsArriveAsTypeThreeWithDialogAndControlId) {
  WDialogLoad(kPrintScaleDialog);
  WDialogShow(-1, -1, 0, SemiModeless);
  rec->pushKey('x');  // other events share the wait (this host blocks no window)
  rec->pushEvent(PushButton, kPrintScaleDialog, kMapMetafile);
  rec->pushEvent(PushButton, kPrintScaleDialog, IdCancel);
  testutil::KitEvent e = wait();
  EXPECT_EQ(e.type, KeyPressed);
  e = wait();
  EXPECT_EQ(e.type, PushButton);
  EXPECT_EQ(e.r.win(), kPrintScaleDialog);
  EXPECT_EQ(e.r.value1(), kMapMetafile);
  e = wait();
  EXPECT_EQ(e.type, PushButton);
  EXPECT_EQ(e.r.value1(), IdCancel);
}

// The format takes the shape "(fW.D)", in either case. The field gets the formatted number with
// its leading padding removed, and rounding is to D decimals, so -25000.6 becomes "-25001.". A
// number wider than W, such as 1e13, which needs 15 characters, becomes W asterisks.
TEST_F(DialogTest, PutRealWritesTheFormatWithoutItsPaddingAndGetReadsItBack) {
  struct Case {
    float value;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {1234.4f, "(f12.0)", "1234."},
      {-25000.6f, "(f12.0)", "-25001."},
      {0.05f, "(f11.3)", "0.050"},
      {2.0f, "(f11.2)", "2.00"},
      {0.0f, "(F12.0)", "0."},
      {1.0e13f, "(f12.0)", "************"},  // too wide: asterisks, as everywhere
  };
  WDialogLoad(kLevelsDialog);
  for (const Case& c : cases) {
    // Each case clears the log so that it holds exactly that case's single WDialogPut line.
    rec->clearLog();
    WDialogPutReal(kLevel1, c.value, c.format);
    EXPECT_EQ(rec->dialogField(kLevel1), c.text) << c.format;
    EXPECT_EQ(log(), std::vector<std::string>{"WDialogPut " + n(kLevel1) + " " + logQuote(c.text)});
  }
  WDialogPutReal(kLevel1 + 2, 12.5f, "(f11.2)");
  float v = 0;
  WDialogGetReal(kLevel1 + 2, v);
  EXPECT_EQ(v, 12.5f);
  // A get is logged too, with the text it read from the field.
  EXPECT_EQ(log().back(), "WDialogGet " + n(kLevel1 + 2) + " \"12.50\"");
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

// Each case types a text into the X field and presses OK. The wait applies the typing before it
// delivers the button, and then the field is read.
TEST_F(DialogTest, GetRealTakesOnlyAFieldThatIsOneNumber) {
  struct Case {
    const char* text;
    bool number;
    float value;
  };
  const Case cases[] = {
      {"2500.5", true, 2500.5f},   {"  -3 ", true, -3.0f},   {"+7", true, 7.0f},
      {"-.5", true, -0.5f},        {"1.5e3", true, 1500.0f}, {"12.", true, 12.0f},
      {"", false, 0},              {"   ", false, 0},       {"abc", false, 0},
      {"12abc", false, 0},         {"1 2", false, 0},       {"+-3", false, 0},
      {"************", false, 0},  {"nan", false, 0},       {"inf", false, 0},
      {"1e50", false, 0},  // no single-precision number
      {"1,5", false, 0},
  };
  WDialogLoad(kPointDialog);
  WDialogShow(-1, -1, 0, SemiModeless);
  for (const Case& c : cases) {
    rec->pushDialogField(kPointX, c.text);
    rec->pushEvent(PushButton, kPointDialog, IdOk);
    (void)wait();
    // A sentinel value: any text that is not a single float must leave the variable exactly as it
    // was.
    float v = 99.25f;
    WDialogGetReal(kPointX, v);
    EXPECT_EQ(v, c.number ? c.value : 99.25f) << '"' << c.text << '"';
  }
  // An unreadable number is not an error; only the target variable is left alone.
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

// Puts round to the format's six decimals: 39.0000006 shows as 39.000001.
TEST_F(DialogTest, DoublesKeepTheirPrecision) {
  WDialogLoad(kCoordinateDialog);
  WDialogPutDouble(kLongitude, -76.123456789, "(f12.6)");
  WDialogPutDouble(kLatitude, 39.0000006, "(f12.6)");
  EXPECT_EQ(rec->dialogField(kLongitude), "-76.123457");
  EXPECT_EQ(rec->dialogField(kLatitude), "39.000001");
  WDialogShow(-1, -1, 0, SemiModeless);
  rec->pushDialogField(kLongitude, " -76.1234567891");
  rec->pushDialogField(kLatitude, "north");
  rec->pushEvent(PushButton, kCoordinateDialog, IdOk);
  (void)wait();
  double lon = 0, lat = 38.5;
  WDialogGetDouble(kLongitude, lon);
  WDialogGetDouble(kLatitude, lat);
  // The typed text, with its leading blank, is parsed at double precision. The latitude field
  // holds "north", so it is not a number and lat keeps 38.5.
  EXPECT_EQ(lon, -76.1234567891);  // not rounded through single precision
  EXPECT_EQ(lat, 38.5);
  // A double field read as a real is the nearest single-precision number.
  float f = 0;
  WDialogGetReal(kLongitude, f);
  // The same field read as a float gives the double value converted to float.
  EXPECT_EQ(f, float(-76.1234567891));
}

TEST_F(DialogTest, StringsGoInWithoutTrailingBlanksAndComeOutAsTyped) {
  WDialogLoad(kTitlesDialog);
  const std::string title = std::string("Case 7 overpressure") + std::string(39, ' ');
  // "Case 7 overpressure" is 19 characters, and 39 blanks make 58, the title lines' byte limit.
  ASSERT_EQ(title.size(), 58u);
  // Puts drop trailing blanks only; the second line keeps its leading blanks.
  WDialogPutString(kTitleLine1, title);
  WDialogPutString(kTitleLine1 + 1, "  leading blanks stay");
  EXPECT_EQ(rec->dialogField(kTitleLine1), "Case 7 overpressure");
  EXPECT_EQ(rec->dialogField(kTitleLine1 + 1), "  leading blanks stay");
  WDialogShow(-1, -1, kTitleLine1, SemiModeless);
  rec->pushDialogField(kTitleLine1 + 2, "Typed line, trailing blank ");
  // The Return key gives the wait an event to return once the typing has been applied.
  rec->pushKey(KeyReturn);
  (void)wait();
  std::string s1, s3, s4 = "unchanged?";
  WDialogGetString(kTitleLine1, s1);
  WDialogGetString(kTitleLine1 + 2, s3);
  WDialogGetString(kTitleLine1 + 3, s4);
  EXPECT_EQ(s1, "Case 7 overpressure");
  EXPECT_EQ(s3, "Typed line, trailing blank ");
  // The getter overwrites the caller's string even when the field is empty.
  EXPECT_EQ(s4, "");  // an empty field is an empty text
  // Static texts are fields too: the levels dialog writes its minimum and maximum.
  WDialogLoad(kLevelsDialog);
  WDialogPutString(kLevelsMinText, "min =  0.01 psf ");
  std::string t;
  WDialogGetString(kLevelsMinText, t);
  // A put to a static text also drops the trailing blank, so the get returns the text without it.
  EXPECT_EQ(t, "min =  0.01 psf");
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
}

// The typing and the button are queued before the dialog even exists. Typing is applied when the
// wait reaches it, not when it is pushed, so it lands after both puts. X reads the typed "1500",
// while Y keeps the put "-320.". The button itself leaves no line in the log.
TEST_F(DialogTest, TypingFollowsThePutsAndPrecedesTheButton) {
  // As the point request uses its dialog: show, put the cursor, wait, read.
  rec->pushDialogField(kPointX, "1500");
  rec->pushEvent(PushButton, kPointDialog, IdOk);
  WDialogLoad(kPointDialog);
  WDialogShow(-1, -1, 0, SemiModeless);
  WDialogPutReal(kPointX, 250.0f, "(f12.0)");
  WDialogPutReal(kPointY, -320.0f, "(f12.0)");
  const testutil::KitEvent e = wait();
  EXPECT_EQ(e.type, PushButton);
  EXPECT_EQ(e.r.value1(), IdOk);
  float x = 0, y = 0;
  WDialogGetReal(kPointX, x);
  WDialogGetReal(kPointY, y);
  WDialogHide();
  EXPECT_EQ(x, 1500.0f);
  EXPECT_EQ(y, -320.0f);
  const std::string d = n(kPointDialog), px = n(kPointX), py = n(kPointY);
  EXPECT_EQ(log(), (std::vector<std::string>{
                       "WDialogLoad " + d + " \"Specific Point Boom\"", "WDialogShow " + d + " -1 -1 0",
                       "WDialogPut " + px + " \"250.\"", "WDialogPut " + py + " \"-320.\"",
                       "DialogField " + px + " \"1500\"", "WDialogGet " + px + " \"1500\"",
                       "WDialogGet " + py + " \"-320.\"", "WDialogHide " + d}));
}

// The title fields take 58 bytes; a character of several bytes that would pass them
// is not taken. Other fields take any length.
TEST_F(DialogTest, TypingStopsAtTheFieldsLimit) {
  // The focus goes to the first title line. The three typed texts are 70 bytes, 59 bytes (where é
  // would pass 58) and exactly 58 bytes.
  WDialogLoad(kTitlesDialog);
  WDialogShow(-1, -1, kTitleLine1, SemiModeless);
  rec->pushDialogField(kTitleLine1, std::string(70, 'x'));
  rec->pushDialogField(kTitleLine1 + 1, std::string(57, 'a') + "\xc3\xa9");
  rec->pushDialogField(kTitleLine1 + 2, std::string(56, 'a') + "\xc3\xa9");
  rec->pushKey(KeyReturn);
  (void)wait();
  EXPECT_EQ(rec->dialogField(kTitleLine1), std::string(58, 'x'));
  EXPECT_EQ(rec->dialogField(kTitleLine1 + 1), std::string(57, 'a'));
  EXPECT_EQ(rec->dialogField(kTitleLine1 + 2), std::string(56, 'a') + "\xc3\xa9");
  const std::vector<std::string> l = log();
  // The first two log lines are the load and the show, so the typed fields follow from the third
  // line on. Each cut field notes how many bytes were taken.
  EXPECT_EQ(l[2], "DialogField " + n(kTitleLine1) + " \"" + std::string(70, 'x') + "\" (58 bytes taken)");
  EXPECT_TRUE(l[3].ends_with("\" (57 bytes taken)")) << l[3];
  // The 58-byte text fits, so its line carries no note.
  EXPECT_EQ(l[4].find("taken"), std::string::npos);
  std::string s1;
  WDialogGetString(kTitleLine1, s1);
  EXPECT_EQ(s1, std::string(58, 'x'));
  WDialogLoad(kPointDialog);
  WDialogShow(-1, -1, 0, SemiModeless);
  rec->pushDialogField(kPointX, std::string(70, '1'));
  rec->pushKey(KeyReturn);
  (void)wait();
  // The point dialog's fields have no limit, so all 70 characters stay.
  EXPECT_EQ(rec->dialogField(kPointX), std::string(70, '1'));
}

// While no dialog is shown, typed fields are logged as dropped and left unapplied, so X stays
// empty. The key still comes through. After the show, an id the dialog lacks is logged as no such
// control.
TEST_F(DialogTest, TypingWithNoDialogShownIsDropped) {
  WDialogLoad(kPointDialog);
  rec->pushDialogField(kPointX, "1500");
  rec->pushDialogField(9999, "x");
  rec->pushKey('q');
  EXPECT_EQ(wait().r.value1(), 'q');
  WDialogShow(-1, -1, 0, SemiModeless);
  rec->pushDialogField(9999, "x");
  rec->pushKey('q');
  (void)wait();
  EXPECT_EQ(rec->dialogField(kPointX), "");
  const std::vector<std::string> l = log();
  EXPECT_EQ(l[1], "DialogField " + n(kPointX) + " \"1500\" (no dialog shown)");
  EXPECT_EQ(l[2], "DialogField 9999 \"x\" (no dialog shown)");
  EXPECT_EQ(l[4], "DialogField 9999 \"x\" (no such control)");
}

// With a non-interactive host, the show makes the next wait return the dialog's Cancel button.
TEST_F(DialogTest, UnattendedShowDeliversTheCancelAtOnce) {
  rec->setInteractive(false);
  WDialogLoad(kPrintScaleDialog);
  WDialogShow(-1, -1, 0, SemiModeless);
  WDialogPutReal(kScaleField, 4000.0f, "(f12.0)");
  testutil::KitEvent e = wait();
  EXPECT_EQ(e.type, PushButton);
  EXPECT_EQ(e.r.win(), kPrintScaleDialog);
  EXPECT_EQ(e.r.value1(), IdCancel);
  // Once only: the next wait is the host's own (here: nothing more can come).
  e = wait();
  EXPECT_EQ(e.type, CloseRequest);
  // The fields still read what was put.
  float s = 0;
  WDialogGetReal(kScaleField, s);
  // The cancel does not touch the fields: the value put before the wait still reads back.
  EXPECT_EQ(s, 4000.0f);
}

// A pending unattended cancel is lost if the dialog is hidden before the wait, or if push buttons
// are disabled. Enabling them again does not revive it.
TEST_F(DialogTest, UnattendedCancelIsDroppedByHideAndByADisabledType) {
  rec->setInteractive(false);
  WDialogLoad(kGraphicOutputDialog);
  WDialogShow(-1, -1, 0, SemiModeless);
  WDialogHide();
  EXPECT_EQ(wait().type, CloseRequest);
  WDialogShow(-1, -1, 0, SemiModeless);
  WEventEnable(PushButton, 0);
  EXPECT_EQ(wait().type, CloseRequest);
  WEventEnable(PushButton, 1);
  EXPECT_EQ(wait().type, CloseRequest);  // it does not come back later
  // Interactive again: a show waits for the user.
  rec->setInteractive(true);
  // Back in interactive mode, a show queues no cancel, so the wait returns the button the test
  // pushed.
  WDialogShow(-1, -1, 0, SemiModeless);
  rec->pushEvent(PushButton, kGraphicOutputDialog, kGraphicMetafile);
  EXPECT_EQ(wait().r.value1(), kGraphicMetafile);
}

// Each failing call sets the latest error and leaves the caller's variable and the fields
// unchanged.
TEST_F(DialogTest, ErrorsLeaveFieldsAndValuesAlone) {
  float v = 5.0f;
  std::string s = "kept";
  // Nothing loaded.
  WDialogPutReal(kPointX, 1.0f, "(f12.0)");
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoDialog);
  WDialogShow(-1, -1, 0, SemiModeless);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoDialog);
  // No such resource: the dialog loaded before is gone too.
  WDialogLoad(kPointDialog);
  // Loading an id that has no resource also unloads the dialog loaded before it, so the get below
  // fails with ErrNoDialog.
  WDialogLoad(4711);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoDialog);
  WDialogGetReal(kPointX, v);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoDialog);
  EXPECT_EQ(v, 5.0f);
  // A field the dialog does not have, or one of the dialog loaded before.
  WDialogLoad(kPrintScaleDialog);
  WDialogLoad(kGraphicOutputDialog);
  // kScaleField belongs to the print/scale dialog, not to the graphic output dialog that is now
  // loaded.
  WDialogGetString(kScaleField, s);
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadField);
  EXPECT_EQ(s, "kept");
  WDialogPutString(kScaleField, "x");
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadField);
  // A malformed format puts nothing.
  WDialogLoad(kPrintScaleDialog);
  rec->clearLog();
  // A format missing its closing parenthesis, or one that is not an f format, is rejected before
  // anything reaches the host, so the log stays empty.
  WDialogPutReal(kScaleField, 1.0f, "(f12.0");
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadArgument);
  WDialogPutReal(kScaleField, 1.0f, "(A5)");
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadArgument);
  EXPECT_TRUE(log().empty());
  // A focus field the dialog lacks, or another mode: noted, and shown all the same.
  WDialogShow(-1, -1, 42, SemiModeless);
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadField);
  EXPECT_EQ(log().back(), "WDialogShow " + n(kPrintScaleDialog) + " -1 -1 0");
  WDialogShow(-1, -1, 0, 1);
  EXPECT_EQ(WErrorNumber(LatestError), ErrBadArgument);
  EXPECT_EQ(rec->shownDialog(), kPrintScaleDialog);
  std::string text;
  WErrorText(ErrNoDialog, text);
  EXPECT_EQ(text, "No such dialog, or no dialog loaded");
}

// The kit has no dialogs of its own: it loads from the tables the program hands it,
// keeps them over a new host and a new start, and has none when none were handed in.
TEST_F(DialogTest, LoadsOnlyFromTheTablesHandedIn) {
  // A table of the test's own: dialog 7 with one line edit, 9, whose resource text is "seed".
  static constexpr DialogControl ownControls[] = {{9, ControlKind::LineEdit, "seed", 4, 4, 40, 10}};
  static constexpr DialogResource ownTables[] = {{7, "Own table", 60, 30, "MS Sans Serif", 8, ownControls}};
  // The program's tables go back in however the test ends.
  struct Restore {
    // A destructor, so the program's tables are restored even when an ASSERT ends the test early.
    ~Restore() { setDialogResources(resources::dialogs()); }
  } restore;

  // Once this table is handed in, only its dialog loads; kPointDialog is no longer found.
  setDialogResources(ownTables);
  WDialogLoad(7);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
  EXPECT_EQ(rec->dialogField(9), "seed");
  WDialogLoad(kPointDialog);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoDialog);

  // A second install and start keeps the table handed in, so dialog 7 still loads.
  install();
  startWindow(1333, 1000, "Dialog test");
  WDialogLoad(7);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
  EXPECT_EQ(log(), (std::vector<std::string>{"WDialogLoad 7 \"Own table\""}));

  // With an empty table nothing loads, and the lookup by id returns nullptr.
  setDialogResources({});
  WDialogLoad(7);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoDialog);
  EXPECT_EQ(findDialogResource(7), nullptr);
}

TEST(DialogKit, BeforeStartUpNothingHappens) {
  // setHost takes ownership; rec is a plain pointer kept for reading the host's log until
  // setHost(nullptr) removes the host.
  auto h = std::make_unique<RecordingHost>();
  RecordingHost* rec = h.get();
  setHost(std::move(h));
  (void)WErrorNumber(LatestError);
  WDialogLoad(kTitlesDialog);
  // Before WStartUp, the call fails with ErrNotStarted and nothing reaches the host's log.
  EXPECT_EQ(WErrorNumber(LatestError), ErrNotStarted);
  EXPECT_TRUE(rec->log().empty());
  setHost(nullptr);
}

// With no host at all, the kit still keeps field values and resource texts, and a show answers
// Cancel at once.
TEST(DialogKit, WithoutAHostFieldsKeepWhatWasPutAndShowCancels) {
  setHost(nullptr);
  WStartUp(" ");
  WDialogLoad(kCoordinateDialog);
  WDialogPutDouble(kLongitude, 12.5, "(f12.6)");
  double lon = 0;
  WDialogGetDouble(kLongitude, lon);
  EXPECT_EQ(lon, 12.5);
  std::string t;
  WDialogGetString(1014, t);
  EXPECT_EQ(t, "Longitude");
  // No window is needed for a dialog's answer.
  WDialogShow(-1, -1, 0, SemiModeless);
  const testutil::KitEvent e = testutil::waitEvent();
  EXPECT_EQ(e.type, PushButton);
  EXPECT_EQ(e.r.value1(), IdCancel);
  EXPECT_EQ(WErrorNumber(LatestError), ErrNone);
  WShutDown();
  setHost(nullptr);
}

// WShutDown forgets the loaded dialog: after a new start, hiding reports ErrNoDialog.
TEST(DialogKit, ShutDownForgetsTheDialog) {
  auto h = std::make_unique<RecordingHost>();
  h->setInteractive(false);
  setHost(std::move(h));
  WStartUp(" ");
  WDialogLoad(kPointDialog);
  WDialogShow(-1, -1, 0, SemiModeless);
  WShutDown();
  WStartUp(" ");
  (void)WErrorNumber(LatestError);
  WDialogHide();
  EXPECT_EQ(WErrorNumber(LatestError), ErrNoDialog);
  WShutDown();
  setHost(nullptr);
}

}  // namespace
