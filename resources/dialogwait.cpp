/*
 * Blocks on kit events until a dialog answer comes; the argument-free form supplies throwaway
 * event locals.
 */
#include "resources/dialogwait.h"

namespace trx {

int waitDialogAnswer(int& type, kit::EventRecord& rec, EnterKey enter) {
  for (;;) {
    kit::WEventWait(type, rec);
    if (type == kit::PushButton) return rec.value1();
    if (type == kit::CloseRequest) return kit::IdCancel;
    // Any other event, Enter included under PassedOver, loops back to wait.
    if (enter == EnterKey::Ends && type == kit::KeyPressed && rec.value1() == kit::KeyReturn) return kit::IdOk;
  }
}

int waitDialogAnswer(EnterKey enter) {
  int type = 0;
  kit::EventRecord rec;
  return waitDialogAnswer(type, rec, enter);
}

}  // namespace trx
