// The one door between the program and Qt: the Qt host and every device it hands
// out are used through it, and whatever Qt leaves behind in the processor is put back
// here before control returns to the program.
//
// What Qt leaves behind: its drawing, image and event code runs 256- and 512-bit
// vector instructions on processors that have them and may return with the upper
// halves of the vector registers in use. Until they are cleared again, every
// instruction of the older 128-bit encoding (the program's own code, built for the
// baseline x86-64, and the C library's single-precision mathematics) pays a
// transition penalty on many Intel processors: over 20 times slower in a loop of
// log10f. One vzeroupper clears that state.
#pragma once
#include <memory>

#include "platform/kit/kithost.h"

namespace kit {

// The host seen through the door: every call is handed on, and the vector state is
// put back when it returns.
std::unique_ptr<Host> throughDoor(std::unique_ptr<Host> host);
// The host behind the door; the host itself when it has none.
Host& behindDoor(Host& host);

// Clears the upper halves of the vector registers on an x86-64 processor whose
// system runs the AVX instructions; nothing on any other.
void settleVectorState();

}  // namespace kit
