// Stored signatures for the point boom's tests and benchmarks: the three signature
// files opened as the main routine opens them, index records that tell each other
// apart, and a footprint of one cell.
#pragma once
#include <string>
#include <vector>

#include "casewriter.h"
#include "platform/runtime/channels.h"
#include "pointboom/sigfiles.h"
#include "results/foottables.h"
#include "results/rayclass.h"

namespace testutil {

// Opens base.ind, .sig and .ens on their channels as direct-access files.
inline void openSignatureFiles(const std::string& base) {
  rt::openInput(trx::CH_SIGIND, base + ".ind", rt::Access::Direct, trx::IND_RECBYTES);
  rt::openInput(trx::CH_SIGSIG, base + ".sig", rt::Access::Direct, trx::SIG_RECBYTES);
  rt::openInput(trx::CH_SIGENS, base + ".ens", rt::Access::Direct, trx::ENS_RECBYTES);
}

// Writes the records to base.ind, .sig and .ens, then opens them.
inline void openSignatureFiles(const std::string& base, const std::vector<casewriter::IndRecord>& ind,
                               const std::vector<casewriter::SigRecord>& sig,
                               const std::vector<casewriter::EnsRecord>& ens) {
  casewriter::saveInd(base + ".ind", ind);
  casewriter::saveSig(base + ".sig", sig);
  casewriter::saveEns(base + ".ens", ens);
  openSignatureFiles(base);
}

// An index record whose every value tells record k from the others.
inline casewriter::IndRecord distinctRecord(int k) {
  casewriter::IndRecord r;
  r.tac = 100.0f + k;
  r.mach = 1.5f;
  r.acx = 1000.0f * k;
  r.acy = -2000.0f * k;
  r.acz = 40000.0f + k;
  r.phi = 10.0f * k;
  r.type = 1 + k % 7;
  r.gx = 11.0f * k;
  r.gy = 13.0f * k;
  r.gt = 17.0f + k;
  r.psf = 10.0f + k;  // above every signature peak: no peak scaling unless a test wants it
  r.lflat = 100.0f + k;
  r.lasel = 80.0f + 2 * k;
  r.lcsel = 90.0f + 3 * k;
  r.pl = 95.0f + 4 * k;
  return r;
}

// A footprint of one cell, corners (0,0), (1000,0), (0,1000), (1000,1000) feet, at
// 2500 feet and 20 s, each corner with record rec (class 1).
inline void oneFootprintCell(int rec) {
  auto& xy = trx::footTables().FOOTXY;
  xy.dim = {2, 2};
  for (int k = 0; k < 4; ++k) {
    const int c = 1 + (k & 1), r = 1 + (k >> 1);
    xy.XGRID(c, r) = 1000.0f * (k & 1);
    xy.YGRID(c, r) = 1000.0f * (k >> 1);
    xy.TGRID(c, r) = 20.0f;
    xy.ZGRID(c, r) = 2500.0f;
    xy.RAYGRID(c, r) = trx::rayWord(rec, trx::RAY_CARPET);
  }
}

}  // namespace testutil
