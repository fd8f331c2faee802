// The result-file reader: fills the footprint tables from the case's .qwk file.
#pragma once
#include "trxfoot.h"

namespace trx {

// Reads the result file open on channel CH_RESULT (a byte stream at its start) into the
// footprint tables, derives the peak-level grid and the default contour levels,
// and closes the channel. `GEOOK` becomes true when the file carries per-ray
// longitudes. A format or limit error does not return: it reports on standard
// output, writes "fort.69" and stops the program with the error's code as status.
void READQP(bool& GEOOK);

// Status file of a fatal result-file error, in the working directory.
constexpr const char* STATUSFILE = "fort.69";

}  // namespace trx
