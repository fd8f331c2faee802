// The GUI and graphics kit: the routines the viewer calls for its windows, events,
// window text, boxes, dialogs and drawing. Portable C++ over a Host (kithost.h):
// the Qt host for the real program, the recording host for tests.
//
// Coordinates: window text in units 0..9999 across the client area, x from the left,
// y from the top, the point being the text's baseline. Graphics areas in fractions of
// the client area with y upwards; user units inside the current area set by IGrUnits
// (default 0..1 both ways).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/kit/hardcopydrivers.h"

namespace kit {

// Event types delivered by WEventWait.
enum EventType : int {
  KeyPressed = 1,
  PushButton = 3,
  MouseButDown = 4,
  MouseMove = 6,
  Expose = 7,
  Resize = 8,
  CloseRequest = 9,
};

// The mouse buttons: value 1 of a MouseButDown event.
enum MouseButton : int { MouseLeft = 1, MouseMiddle = 2, MouseRight = 3 };

// Key codes (a typed character is its own code).
enum KeyCode : int {
  KeyEscape = 27,
  KeyReturn = 13,
  KeyBackspace = 8,
  KeyTab = 9,
  KeyCursorUp = 258,
  KeyCursorDown = 259,
  KeyCursorRight = 260,
  KeyCursorLeft = 261,
  KeyPageUp = 262,
  KeyPageDown = 263,
  KeyHome = 270,
  KeyEnd = 271,
  KeyF1 = 301,   // F1..F12 are 301..312
  KeyF2 = 302,
  KeyF3 = 303,
  KeyF4 = 304,
  KeyF5 = 305,
  KeyF6 = 306,
  KeyF7 = 307,
  KeyF8 = 308,
  KeyF9 = 309,
  KeyF10 = 310,
  KeyF11 = 311,
  KeyF12 = 312,
  KeyCtrlAdd = 40,  // Ctrl + a function key adds this to the key's code
  KeyCtrlF11 = KeyF11 + KeyCtrlAdd,
};

// Mouse modifier bits in word 3 of a mouse event.
enum : int { ModCtrl = 1, ModShift = 2, ModLeft = 4, ModMiddle = 8, ModRight = 16 };

// The event record: sixteen 32-bit words, 1-based as the routines describe them.
// Word 1 the window (0 the main window), word 2 value 1, word 3 value 2,
// words 10 and 11 the mouse position (single precision) in user units.
// The kit also fills words 4 and 5 with the mouse position in client pixels and,
// for a resize, words 6 and 7 with the new client width and height. Events that
// carry no position of their own (keys, resize, close) carry the last position the
// mouse was seen at in the window; before the mouse has been seen, words 4, 5, 10
// and 11 stay 0.
struct EventRecord {
  int32_t w[16] = {};
  int32_t& word(int i) { return w[i - 1]; }
  int32_t word(int i) const { return w[i - 1]; }
  int win() const { return w[0]; }
  int value1() const { return w[1]; }
  int value2() const { return w[2]; }
  float gx() const;
  float gy() const;
  void setGxy(float x, float y);
};

// Start-up and shut-down. WStartUp is the first kit call; WShutDown closes the
// windows and the kit.
void WStartUp(const std::string& device = " ");
void WShutDown();
bool started();

// Argument 0: the program's own full path. Other numbers: the command-line argument.
void IOsArgument(int n, std::string& text);
void IUpperCase(std::string& text);  // a..z to A..Z in place

// The screen's width or height, in pixels.
enum ScreenItem : int { ScreenWidth = 1, ScreenHeight = 2 };
int WScreenInfo(int item);

// Window and viewer flags the program opens its windows with.
enum : int {
  MainWindowFlags = 71,   // system menu, minimise and maximise boxes, fixed frame
  HelpWindowFlags = 167,  // system menu, minimise and maximise boxes, status bar
  ReadOnlyViewer = 327,   // WEditFile: the text shown read-only
};

// The main window: the first call opens it; later calls change nothing.
void WindowOpen(int flags, int width, int height, const std::string& title);
// 0 the main window, or an open child window's handle. A child window is also
// brought to the top with the focus.
void WindowMakeCurrent(int win);

// ---- child windows, help text and sound ------------------------------------------
// A child window of the main window, at the system's default position and size, made
// the current window; `handle` gets its number (1, 2, ... the lowest free one; -1
// when it could not be opened). Flags: ChildMinimiseBox, ChildMaximiseBox; the others
// are accepted and change nothing here. Its close request arrives as an event of
// type CloseRequest whose word 1 is the handle; the kit does not close it itself.
enum : int { ChildMinimiseBox = 2, ChildMaximiseBox = 4 };
void WindowOpenChild(int& handle, int flags, const std::string& title);
void WindowCloseChild(int handle);
// Shows the file read-only in the current child window: an RTF file with its bold,
// italic, underline and sizes, any other file as plain lines. The flags are
// accepted and change nothing: the viewer is always read-only. A file that cannot
// be read leaves kit error ErrFileOpen and says so in the window: "Cannot read" and
// the path, followed by the reason when the file is there but is no regular file
// (a pipe, a device, a folder) or holds more than kMaxHelpBytes.
void WEditFile(const std::string& path, int flags);
// Far above any real help file; a file beyond it is not shown, as a device that never
// ends would otherwise take all the memory there is.
inline constexpr std::size_t kMaxHelpBytes = std::size_t{16} << 20;
// Plays a ".wav" file. SoundWait: returns after the sound has played; SoundNoWait: at
// once. A file that is missing or no WAV file plays nothing (no error, no default sound);
// without an audio device nothing plays either, and the call never waits longer
// than the sound's length from its header and two seconds.
enum : int { SoundNoWait = 0, SoundWait = 1 };
void WPlaySound(const std::string& name, int flag);

void WEventEnable(int type, int on);
bool WEventIsEnabled(int type);
// Blocks until the next event of an enabled type.
void WEventWait(int& type, EventRecord& rec);

// Two of the sixteen text colours.
enum TextColour : int { TextBlack = 0, TextWhite = 15 };
void WindowTextColours(int fg, int bg);
void WindowTextAt(int x, int y, const std::string& text);

// Modal message box. Buttons 0 OK; icons 0 none, 1 stop, 2 question,
// 3 exclamation, 4 information. The answer is read with WDialogInfo(InfoExitWord):
// ExitConfirmed for OK.
enum : int { ButtonsOk = 0 };
enum MessageIcon : int {
  IconNone = 0,
  IconStop = 1,
  IconQuestion = 2,
  IconExclamation = 3,
  IconInformation = 4,
};
void WMessageBox(int buttons, int icon, int defbutton, const std::string& text,
                 const std::string& caption);
// Open-file dialog. Filter "Name|*.ext|" (pairs of description and pattern).
// The name is left unchanged when the dialog is cancelled.
// Flags of the file dialogs: an open dialog that asks whether to create a file that
// does not exist; a save dialog that asks before overwriting and keeps the folder.
enum : int { OpenFileFlags = 2, SaveFileFlags = 11 };
void WSelectFile(const std::string& filter, int flags, std::string& name,
                 const std::string& title);
// InfoExitWord: the exit word of the last box or dialog.
enum : int { InfoExitWord = 4 };
enum ExitWord : int { ExitCancelled = 0, ExitConfirmed = 1 };
int WDialogInfo(int code);

// LatestError: the most recent kit error number (0 none); the number is kept until read.
enum : int { LatestError = 1 };
int WErrorNumber(int code);
void WErrorText(int number, std::string& text);

// Graphics area in fractions of the client area (y upwards) and user units in it.
void IGrArea(float x1, float y1, float x2, float y2);
void IGrUnits(float x1, float y1, float x2, float y2);
void IGrClearArea();  // to white; keeps colour, mode and fill style

// The 256-colour graphics palette. Colours are packed as red + 256 green + 65536 blue.
int IRGBPack(int red, int green, int blue);
void IGrPaletteColour(int number, int rgb);  // redefines one palette colour
int paletteColour(int number);               // packed colour of the number, -1 outside 0..255

// The palette numbers the program draws with: the pure colours at the ends of the
// runs, the first of the dark red run, and two greys.
enum PaletteColour : int {
  ColourWhite = 0,
  ColourRed = 31,
  ColourDarkRed = 32,
  ColourYellow = 63,
  ColourGreen = 95,
  ColourCyan = 127,
  ColourBlue = 159,
  ColourMagenta = 191,
  ColourBlack = 223,
  ColourDarkGrey = 233,
  ColourLightGrey = 240,
};

// Line types of IGrLineStyle, fill styles of IGrFillStyle, drawing modes of IGrDrawMode.
enum : int { LineSolid = 0 };
enum : int { FillHollow = 0, FillSolid = 4 };
enum : int { DrawNormal = 0, DrawXor = 3 };

// ---- drawing (graphics area and user units) -----------------------------------------
// Everything below draws on the screen and, while hardcopy output is open, on the
// output's page as well, in the current colour, line width, line type, drawing mode
// and fill style. Coordinates are user units of the current area.

void IGrAreaBorder();                      // frames the current area in the current colour
void IGrColourN(int number);               // palette colour 0..255 (else kit error 6)
void IGrColour(const std::string& name);   // a colour by name: "red" is 31
void IGrLineWidths(float screen, float printer = 1.0f);  // line widths in pixels / points
void IGrLineStyle(int type);               // 0 solid, 1..5 dash patterns (5 dashed as 1), every output
void IGrFillStyle(int style, int density = 2, int angle = 3);  // 0 hollow, 4 solid (1..3 fill solid too)
void IGrDrawMode(int mode = 0);            // 3 exclusive-or; anything else (or none) normal
void IGrMovePen(float x, float y);
void IGrDrawTo(float x, float y);
void IGrDrawPolyline(const float* x, const float* y, int n);
void IGrDrawCircle(float x, float y, float radius);  // radius in x units; 0 gives kit error 9
void IGrRectangle(float x1, float y1, float x2, float y2);  // zero size gives kit error 22
void IGrMarkerSymbol(float x, float y, int symbol);  // symbols 1..40; any other number as 1
// Factors of the base character: 1/40 of the area's height tall, 1/80 of its width wide.
void IGrTextSize(float widthFactor, float heightFactor);
void IGrTextAlign(const std::string& align);  // "l" left, "c" centred
void IGrTextAt(float x, float y, const std::string& text);

// Keeps the drawing state of its construction (colour, line widths, line type, fill
// style, drawing mode, character size, text alignment) and puts it back when it goes
// out of scope, so that a layer that changes any of them leaves it as it found it.
class SavedDrawing {
 public:
  SavedDrawing();
  ~SavedDrawing();
  SavedDrawing(const SavedDrawing&) = delete;
  SavedDrawing& operator=(const SavedDrawing&) = delete;

 private:
  int colour_, lineType_, fillStyle_, align_;
  float screenWidth_, printerWidth_, textW_, textH_;
  bool xorMode_;
};

// The distance from (px, py) to the segment (x1, y1)-(x2, y2) (not to its line).
float IDistanceToSegment(float px, float py, float x1, float y1, float x2, float y2);

// ---- presentation graphs -------------------------------------------------------------
// A graph fills its plotting area, given in fractions of the current graphics area
// (y upwards), with its own units: the axis ranges, linear or logarithmic. Frame,
// ticks, numbers and titles are drawn in the current colour and character size
// around the plotting area; data sets in their own colours, cut at the frame. The
// program's own units stay in force for everything else.
void IPgPlotArea(float x1, float y1, float x2, float y2);
void IPgScaleType(const std::string& xType, const std::string& yType);  // "lin" or "log"
void IPgArea(float xmin, float ymin, float xmax, float ymax);           // both ranges
void IPgXLimits(float xmin, float xmax);
void IPgYLimits(float ymin, float ymax);
// Tick values: those given (n of them), or n = -1 for ticks of the graph's own
// choosing: steps of 1, 2 or 5 times a power of ten on a linear axis, the decades
// with marks at 2 to 9 times each on a logarithmic one.
void IPgXTickValues(const float* values, int n);
void IPgYTickValues(const float* values, int n);
void IPgFrame();  // the plotting area's outline
// The axes along the frame's sides. Letters: "i" ticks inward, "o" outward (inward
// when neither is given), "n" the tick numbers beside the axis, outside the frame.
void IPgAxisXBottom(const std::string& letters);
void IPgAxisXTop(const std::string& letters);
void IPgAxisYLeft(const std::string& letters);
void IPgAxisYRight(const std::string& letters);
// Axis titles; the first letter places them along the axis: "l", "c" or "r". The Y
// title reads upwards, left of the frame at the title offset: the fraction of the
// space between the frame and the graphics area's left edge (0.5 at the start).
void IPgXAxisTitle(const std::string& title, const std::string& placing);
void IPgYAxisTitle(const std::string& title, const std::string& placing);
void IPgYTitleOffset(float offset);
// A new graph of `sets` data sets of `points` values each; each IPgPlotXY draws the
// next set. The three letter arguments are accepted: every graph here is a line graph.
void IPgNewGraph2D(int sets, int points, const std::string& a, const std::string& b,
                   const std::string& type);
// The style of a data set (1-based): a marker symbol at each point (0 none), then the
// line's colour; the other numbers are accepted.
void IPgDataStyle(int set, int marker, int join, int fill, int colour, int markerColour);
// Draws the next data set: `points` values of x and y (IPgNewGraph2D). Points that
// cannot be shown (not finite; 0 or less on a logarithmic axis) break the line.
void IPgPlotXY(const float* x, const float* y);
// "p" or "P": the graphics area becomes the plotting area and its units the graph's
// (on a logarithmic axis the decimal logarithm of the value); "g" or "G": the area
// and units of before return.
void IPgSaveAreaMode(const std::string& mode);
// A point in the current graphics units (a mouse position) in the graph's units.
void IPgFromGraphicsUnits(float gx, float gy, float& x, float& y);

// ---- hardcopy ---------------------------------------------------------------------------
// The drivers are the rows of platform/kit/hardcopydrivers.h; any other number works as
// DefaultDriver.
// IGrHardcopyDriver's option that selects the driver.
enum : int { SelectDriver = 1 };
// The settings of IGrHardcopySetting: the page's width and height in points, two further
// values of the page, a value of the driver, and the line thickness (0 the driver's own).
enum HardcopySetting : int {
  SettingPageWidth = 1,
  SettingPageHeight = 2,
  SettingPageValue3 = 3,
  SettingPageValue4 = 4,
  SettingDriverValue = 7,
  SettingLineThickness = 9,
};
void IGrHardcopyDriver(int option, int driver);
void IGrHardcopySetting(int option, int value);
// The title of the jobs started from now on (trailing blanks dropped): the print
// queue's job name and the PDF's title.
void IGrHardcopyTitle(const std::string& title);
// A name starts output (to the file, or "prn" the printer); "s" ends and writes it.
void IGrHardcopyOutput(const std::string& name);
// IGrQuery's code for the selected driver.
enum : int { QueryDriver = 100 };
int IGrQuery(int code);

// ---- dialogs --------------------------------------------------------------------------
// Dialogs come from the program's resources (platform/kit/dialogres.h) by number. One
// dialog is loaded at a time; loading another replaces it. Shown in mode 3
// (semi-modeless) the dialog stays up, the rest of the program's windows take no
// input meanwhile, and the kit returns at once: each push button then arrives
// through WEventWait as an event of type 3 (PushButton), word 1 the dialog's number
// and value 1 the control id. Enter gives the id of the default button (of the
// focused push button when one has the focus), else IdOk; ESC and a close of the
// dialog window give IdCancel. Where nobody can answer (an unattended run) a shown
// dialog delivers IdCancel at once.
enum : int { IdOk = 1, IdCancel = 2 };
enum : int { SemiModeless = 3 };

void WDialogLoad(int id);
// x, y the dialog's top left in screen pixels, -1, -1 centred over the main window;
// focus the control that takes the keyboard first (0 the first that can).
void WDialogShow(int x, int y, int focus, int mode);
void WDialogHide();
// The value written with a fixed-column format, e.g. "(f12.0)"; leading blanks of the
// field's width are not put into the field.
void WDialogPutReal(int field, float value, const std::string& format);
void WDialogPutDouble(int field, double value, const std::string& format);
// A field that does not hold a number (empty, text, asterisks, out of range)
// leaves the value unchanged.
void WDialogGetReal(int field, float& value);
void WDialogGetDouble(int field, double& value);
// Trailing blanks of a blank-padded text are not put into the field.
void WDialogPutString(int field, const std::string& text);
void WDialogGetString(int field, std::string& text);

// ---- output dialogs and images ------------------------------------------------------
// The hardcopy options dialog: the system's print dialog. WDialogInfo(InfoExitWord) is
// ExitConfirmed when it was confirmed; the driver chosen there is then the one
// IGrQuery(QueryDriver) reports and the next output uses.
void WHardcopyOptions();
// Saves the main window's picture in the format of the name's extension: ".pcx"
// (24-bit colour, run-length encoded), ".png" or ".bmp", upper or lower case. Another
// extension is kit error 8 and writes nothing; a file that cannot be written ends
// the program with the input/output error box naming it.
void IGrSaveImage(const std::string& name);

// The kit's error numbers (WErrorNumber, WErrorText).
enum KitError : int {
  ErrNone = 0,
  ErrNotStarted = 1,      // a kit routine was called before WStartUp
  ErrNoWindow = 2,        // the main window is not open
  ErrBadWindow = 3,       // no window has that number
  ErrBadArea = 4,         // graphics area outside the client area or empty
  ErrBadUnits = 5,        // user range empty or inverted (0 to 1 is used on that axis)
  ErrBadColour = 6,       // colour number out of range
  ErrBadEventType = 7,    // no event type has that number
  ErrBadArgument = 8,     // an item or argument number the routine does not know
  ErrZeroRadius = 9,      // a circle of radius 0 (nothing drawn)
  ErrNoDialog = 10,       // no dialog resource has that number, or none is loaded
  ErrBadField = 11,       // the loaded dialog has no control with that id
  ErrZeroRectangle = 22,  // a rectangle of zero size (nothing drawn)
  ErrFileOpen = 30,       // a file the kit was asked to read cannot be read
};

}  // namespace kit
