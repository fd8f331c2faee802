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

// The result-file errors: each is the code written to STATUSFILE and the run's exit
// status.
enum ReadQpError : int {
  QP_COORDTAG = 1,      // the first record does not open the coordinate section
  QP_COORDROWS = 2,     // more than MAXSTEPS rows in the coordinate section
  QP_METRICTAG = 3,     // the next record does not open the metric section
  QP_METRICROWS = 4,    // more than MAXSTEPS rows in the metric section
  QP_TRAJTAG = 5,       // the next record does not open the trajectory section
  QP_TRAJCOUNT = 6,     // a trajectory record of more than MAXSTEPS values
  QP_TRAJCOUNTS = 7,    // the trajectory's X, Y and Z counts differ
  QP_PRETCOUNTS = 8,    // the pre-trajectory's counts differ; they follow the code
};

}  // namespace trx
