// The kit's dialogs: loading a resource by number, showing and hiding it, and the
// numbers and texts of its fields. The host builds and shows the window; the kit
// checks numbers and ids, formats and reads the numbers, and answers for the user
// where nobody can.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/kit/dialogres.h"
#include "platform/kit/kit.h"
#include "platform/kit/kithost.h"
#include "platform/kit/kitpriv.h"
#include "platform/runtime/fixedcol.h"

namespace kit {

namespace {

struct Dialogs {
  const DialogResource* loaded = nullptr;
  // The text each control was given last, for hosts that keep no fields.
  std::map<int, std::string> texts;
  std::optional<RawEvent> pending;
};

Dialogs& D() {
  static Dialogs d;
  return d;
}

bool needStarted() {
  if (started()) return true;
  setKitError(ErrNotStarted);
  return false;
}

bool needLoaded() {
  if (!needStarted()) return false;
  if (D().loaded) return true;
  setKitError(ErrNoDialog);
  return false;
}

bool needField(int field) {
  if (!needLoaded()) return false;
  if (D().loaded->control(field)) return true;
  setKitError(ErrBadField);
  return false;
}

// A rounded a * b / c, halves away from zero.
int mulDiv(int a, int b, int c) { return int(std::lround(double(a) * double(b) / double(c))); }

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The whole field, blanks around it aside, must be one finite number.
bool readNumber(const std::string& text, double& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  while (b < e && isBlank(*b)) ++b;
  while (e > b && isBlank(e[-1])) --e;
  if (b < e && *b == '+') {
    ++b;
    if (b < e && (*b == '-' || *b == '+')) return false;
  }
  if (b == e) return false;
  double v = 0;
  const auto res = std::from_chars(b, e, v, std::chars_format::general);
  if (res.ec != std::errc{} || res.ptr != e || !std::isfinite(v)) return false;
  value = v;
  return true;
}

void put(int field, const std::string& text) {
  D().texts[field] = text;
  host()->dialogPut(field, text);
}

std::string get(int field) {
  if (std::optional<std::string> text = host()->dialogGet(field)) return *text;
  return D().texts[field];
}

// The number in the field's form; the blanks that pad it to the format's width
// are for text records, not for an edit field.
void putNumber(int field, const fixedcol::Item& value, const std::string& format) {
  if (!needField(field)) return;
  std::string text;
  try {
    text = fixedcol::formatText(format, {value});
  } catch (const std::invalid_argument&) {
    setKitError(ErrBadArgument);
    return;
  }
  const auto first = text.find_first_not_of(' ');
  put(field, first == std::string::npos ? std::string() : text.substr(first));
}

}  // namespace

// ---- resources and dialog units ------------------------------------------------------

namespace {

// The second and later bytes of a UTF-8 character.
bool continuationByte(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

}  // namespace

std::size_t fitBytes(std::string_view text, int maxBytes) {
  if (maxBytes <= 0 || text.size() <= static_cast<std::size_t>(maxBytes)) return text.size();
  std::size_t n = static_cast<std::size_t>(maxBytes);
  while (n > 0 && continuationByte(text[n])) --n;
  return n;
}

std::optional<FittedEdit> fitEdit(std::string_view before, std::string_view after, std::size_t cursor,
                                  int maxBytes) {
  if (maxBytes <= 0 || after.size() <= static_cast<std::size_t>(maxBytes)) return std::nullopt;
  cursor = std::min(cursor, after.size());
  // What follows the cursor was there before; of the rest, the common start too. What
  // lies between is what the edit put in, whole characters at both ends.
  const std::size_t common = std::min(before.size(), after.size());
  std::size_t tail = 0;
  while (tail < common && tail < after.size() - cursor &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  while (tail > 0 && continuationByte(after[after.size() - tail])) --tail;
  std::size_t head = 0;
  while (head < common - tail && before[head] == after[head]) ++head;
  while (head > 0 && head < after.size() && continuationByte(after[head])) --head;
  const std::string_view put = after.substr(head, after.size() - tail - head);
  const long room = static_cast<long>(maxBytes) - static_cast<long>(head + tail);
  const std::size_t keep = room > 0 ? fitBytes(put, static_cast<int>(room)) : 0;
  if (keep == put.size()) return std::nullopt;
  FittedEdit out;
  out.text.reserve(head + keep + tail);
  out.text.append(after.substr(0, head)).append(put.substr(0, keep)).append(after.substr(after.size() - tail));
  out.cursor = head + keep;
  return out;
}

namespace {

// The program's tables, handed in once; no run state, so no reset clears them.
std::span<const DialogResource> g_resources;

}  // namespace

void setDialogResources(std::span<const DialogResource> resources) { g_resources = resources; }

const DialogResource* findDialogResource(int id) {
  for (const DialogResource& res : g_resources)
    if (res.id == id) return &res;
  return nullptr;
}

PixelRect dialogUnitsToPixels(int x, int y, int width, int height, int baseX, int baseY) {
  return {mulDiv(x, baseX, 4), mulDiv(y, baseY, 8), mulDiv(width, baseX, 4), mulDiv(height, baseY, 8)};
}

int dialogBaseWidth(int alphabetWidthPx) { return (alphabetWidthPx / 26 + 1) / 2; }

// ---- the kit's part in the event wait ------------------------------------------------

bool detail::takeDialogEvent(EventMask mask, RawEvent& ev) {
  Dialogs& d = D();
  if (!d.pending) return false;
  const RawEvent pending = *d.pending;
  d.pending.reset();
  if ((mask & eventBit(pending.type)) == 0) return false;
  ev = pending;
  return true;
}

void detail::resetDialogs() {
  Dialogs& d = D();
  d.loaded = nullptr;
  d.texts.clear();
  d.pending.reset();
}

// ---- the routines -----------------------------------------------------------------------

void WDialogLoad(int id) {
  if (!needStarted()) return;
  Dialogs& d = D();
  d.pending.reset();
  const DialogResource* res = findDialogResource(id);
  if (!res) {
    // Whatever was loaded before goes: fields put after a failed load must not
    // land in another dialog.
    if (d.loaded) host()->dialogHide();
    d.loaded = nullptr;
    d.texts.clear();
    setKitError(ErrNoDialog);
    return;
  }
  d.loaded = res;
  d.texts.clear();
  for (const DialogControl& c : res->controls) d.texts[c.id] = std::string(c.text);
  host()->dialogLoad(*res);
}

void WDialogShow(int x, int y, int focus, int mode) {
  if (!needLoaded()) return;
  Dialogs& d = D();
  // Only the semi-modeless mode exists here; another is noted and the dialog is
  // shown all the same, so that a caller waiting for its buttons is answered.
  if (mode != SemiModeless) setKitError(ErrBadArgument);
  if (focus != 0 && !d.loaded->control(focus)) {
    setKitError(ErrBadField);
    focus = 0;
  }
  host()->dialogShow(x, y, focus);
  d.pending.reset();
  if (!host()->interactive()) {
    RawEvent cancel;
    cancel.type = PushButton;
    cancel.win = d.loaded->id;
    cancel.value1 = IdCancel;
    d.pending = cancel;
  }
}

void WDialogHide() {
  if (!needLoaded()) return;
  D().pending.reset();
  host()->dialogHide();
}

void WDialogPutReal(int field, float value, const std::string& format) {
  putNumber(field, value, format);
}

void WDialogPutDouble(int field, double value, const std::string& format) {
  putNumber(field, value, format);
}

void WDialogGetReal(int field, float& value) {
  if (!needField(field)) return;
  double v = 0;
  if (!readNumber(get(field), v)) return;
  const float f = float(v);
  if (!std::isfinite(f)) return;  // beyond single precision: no number it can hold
  value = f;
}

void WDialogGetDouble(int field, double& value) {
  if (!needField(field)) return;
  double v = 0;
  if (readNumber(get(field), v)) value = v;
}

void WDialogPutString(int field, const std::string& text) {
  if (!needField(field)) return;
  put(field, fixedcol::trimRight(text));
}

void WDialogGetString(int field, std::string& text) {
  if (!needField(field)) return;
  text = get(field);
}

}  // namespace kit
