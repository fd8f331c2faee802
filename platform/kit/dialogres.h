// Dialogs as data: a dialog resource is a caption, a size and a table of controls,
// all in dialog units. The kit loads a resource by its number; a host builds the
// window from the table. No per-dialog widget code exists anywhere.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kit {

enum class ControlKind : int {
  PushButton,
  DefaultPushButton,  // the button that Enter presses
  StaticText,
  LineEdit,    // one line of text
  RealEdit,    // a single-precision number
  DoubleEdit,  // a double-precision number
};

// Position and size in dialog units: x units are a quarter of the dialog font's
// average character width, y units an eighth of its character height.
struct DialogControl {
  int id;
  ControlKind kind;
  std::string_view text;
  int x, y, width, height;
  // The most bytes of UTF-8 that a one-line edit field takes; typing stops there,
  // and a character of several bytes goes in whole or not at all. 0: no limit.
  int maxBytes = 0;
};

struct DialogResource {
  int id;
  std::string_view caption;
  int width, height;  // the client area, dialog units
  std::string_view fontName;
  int fontSize;  // points
  std::span<const DialogControl> controls;

  const DialogControl* control(int controlId) const {
    for (const DialogControl& c : controls)
      if (c.id == controlId) return &c;
    return nullptr;
  }
};

// How many bytes at the start of `text` fit into `maxBytes` without splitting a
// character of several bytes (all of them when maxBytes is 0 or less).
std::size_t fitBytes(std::string_view text, int maxBytes);

// An edit of a field that takes at most `maxBytes` bytes: the field held `before`,
// the edit would leave `after` with the cursor `cursor` bytes in, at the end of what
// was typed or pasted. When that is too long, what the edit put in is cut at its end
// until the field fits (what stood in the field before is kept whole); the field's
// new text and cursor are given back. Nothing when the edit fits as it is, or when it
// put nothing in that could be cut.
struct FittedEdit {
  std::string text;
  std::size_t cursor = 0;
};
std::optional<FittedEdit> fitEdit(std::string_view before, std::string_view after, std::size_t cursor,
                                  int maxBytes);

// The program hands the kit its dialog resources at its start: the kit knows no
// dialogs of its own, and loads by number from these. The tables must live as long
// as the program (static data); the kit's start and shut-down keep them. Until they
// are handed in there are none, and every load fails as one of an unknown number.
void setDialogResources(std::span<const DialogResource> resources);

// The dialog resource with that number among those handed in; nullptr when there is
// none.
const DialogResource* findDialogResource(int id);

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Dialog units to pixels for a font whose average character width is `baseX` and
// whose character height is `baseY` pixels. Each of the four numbers is scaled on
// its own and rounded to the nearest pixel, as the system does when it lays out a
// dialog, so equal sizes in units stay equal in pixels.
PixelRect dialogUnitsToPixels(int x, int y, int width, int height, int baseX, int baseY);

// The average character width as the system takes it for dialog units: the width
// of "A".."Z" and "a".."z" in one run, averaged over the 52 and rounded.
int dialogBaseWidth(int alphabetWidthPx);

}  // namespace kit
