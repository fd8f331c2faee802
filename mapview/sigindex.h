// The signature index table: the emission data of every stored boom signature of the
// case, read once at the start, and the three signature files kept open for reading
// by record number for the rest of the run.
#pragma once
#include <cstdint>

#include "trxfoot.h"

namespace trx {

struct SigIdx {
  // NSIG of the record layout; <signal.h> takes that name for a macro.
  int NSIGREC = 0;              // whole records kept (0 without an index)
  float IDXTAC[MAXSIGREC];      // emission time (s) of record n at [n - 1]
  float IDXMACH[MAXSIGREC];     // Mach number
  float IDXAC[MAXSIGREC][3];    // aircraft x, y, z (ft)
  float IDXPHI[MAXSIGREC];      // ray azimuth (deg)
  std::int64_t IDXDROPPED = 0;  // whole records past the table's capacity, not kept

  float tac(int n) const { return IDXTAC[n - 1]; }
  float mach(int n) const { return IDXMACH[n - 1]; }
  float ac(int k, int n) const { return IDXAC[n - 1][k - 1]; }
};

SigIdx& sigIdx();

// The main routine's step: when the index (DATADIR + the case's .ind name) exists,
// reads it front to back into the table, then opens .ind, .sig and .ens on channels
// 8, 9 and 10 by record number (a missing .sig or .ens is created empty). Without an
// index, NSIGREC = 0 and nothing is opened or created; so too, with a line on standard
// output naming it, when the .sig or .ens name leads to something that is not a
// regular file (a pipe, a device, a folder). An index of more records than the table
// holds keeps the first MAXSIGREC and says so on standard output.
void readSignatureIndex();

}  // namespace trx
