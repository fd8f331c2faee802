// What the kit's routine groups in other files share with the kit's core: the host
// once the kit has started, the current window and the error number.
#pragma once

namespace kit {
class Host;
namespace internal {

// The host when the kit has started (else nullptr, with kit error ErrNotStarted).
Host* startedHost();
// 0 the main window, else the current child window's handle.
int currentWindow();
void setError(int number);

}  // namespace internal
}  // namespace kit
