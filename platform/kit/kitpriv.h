// Between the kit's own source files; not for the program.
#pragma once
#include "platform/kit/kithost.h"

namespace kit::detail {

// An event the dialogs hand the next WEventWait before the host is asked (the
// cancel of a dialog shown where nobody can answer). False when there is none;
// one the mask shuts out is dropped.
bool takeDialogEvent(EventMask mask, RawEvent& ev);

// Forgets the loaded dialog (a new host, a start-up or a shut-down).
void resetDialogs();

}  // namespace kit::detail
