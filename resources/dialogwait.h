// The wait for the answer to a dialog shown in mode 3, shared by every dialog of the
// map and of the point display: it sits with their tables, where both can reach it.
#pragma once
#include "platform/kit/kit.h"

namespace trx {

// Whether the Enter key event ends the wait. A dialog turns Enter into its own push
// button; the key event itself comes only to the dialogs that take it as their Enter.
enum class EnterKey { PassedOver, Ends };

// Waits for the answer to the dialog shown and returns it: the control id of a push
// button, or kit::IdOk for the Enter key event where `enter` is EnterKey::Ends. A close
// request, of whichever window, counts as the dialog's cancel (kit::IdCancel): the
// dialog keeps the windows from the user, so one comes only when no event can come any
// more, and the wait must end then or a run nobody answers would hang. Every other
// event is passed over. The event that ended the wait is left in `type` and `rec`.
int waitDialogAnswer(int& type, kit::EventRecord& rec, EnterKey enter = EnterKey::PassedOver);
// The same for a caller that keeps no event.
int waitDialogAnswer(EnterKey enter = EnterKey::PassedOver);

}  // namespace trx
