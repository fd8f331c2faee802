#include "mapview/sigindex.h"

#include <sys/stat.h>

#include <cstring>
#include <ostream>
#include <string>

#include "mapview/mapstate.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "pointboom/sigfiles.h"

namespace trx {

namespace {

SigIdx g_sigIdx;

float realWord(const unsigned char* b, int k) {
  const unsigned char* p = b + 4 * k;
  const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Reads whole records from the stream on channel CH_SIGIND into the table; a short last
// record is not counted. Records past the table's end are counted, not kept.
void readRecords(SigIdx& T) {
  unsigned char b[IND_RECBYTES];
  int n = 0;
  std::int64_t dropped = 0;
  while (rt::readBytes(CH_SIGIND, b, sizeof b)) {
    if (n == MAXSIGREC) {
      ++dropped;
      continue;
    }
    T.IDXTAC[n] = realWord(b, 0);
    T.IDXMACH[n] = realWord(b, 1);
    for (int k = 0; k < 3; ++k) T.IDXAC[n][k] = realWord(b, 2 + k);
    T.IDXPHI[n] = realWord(b, 5);
    ++n;
  }
  T.NSIGREC = n;
  T.IDXDROPPED = dropped;
}

// Whether the name leads to something that is not a regular file: a pipe, a device,
// a folder. A name that leads nowhere is not: that file is created empty.
bool thereButNoFile(const std::string& name) {
  struct stat st;
  return ::stat(rt::resolvePath(name).c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace

SigIdx& sigIdx() { return g_sigIdx; }

void readSignatureIndex() {
  const MapState& S = mapState();
  SigIdx& T = g_sigIdx;
  T.NSIGREC = 0;
  T.IDXDROPPED = 0;
  const std::string dir = fixedcol::trimRight(S.DATADIR);
  const std::string ind = dir + S.INDFILE;
  if (!rt::fileExists(ind)) return;
  // The signatures and ray directions are read by record number for the whole run,
  // which only a regular file allows, and the open of a pipe would hold the start for
  // good. Like an index that is no file, such a file leaves the case without
  // signatures; being beside a real index, it is named on standard output.
  for (const std::string& file : {dir + S.SIGFILE, dir + S.ENSFILE}) {
    if (!thereButNoFile(file)) continue;
    rt::stdOut() << fixedcol::formatText("(1X,'Signature file ',A,' is not a regular file; no signatures are read')",
                                         {file})
                 << '\n';
    return;
  }

  rt::openInput(CH_SIGIND, ind, rt::Access::Stream);
  readRecords(T);
  rt::closeChannel(CH_SIGIND);
  if (T.IDXDROPPED > 0) {
    // The records past the table are still read by number by the point display;
    // only the cursor panel's and key R's searches do not see them.
    rt::stdOut() << fixedcol::formatText(
                        "(1X,'Signature index ',A,' holds',I10,' records; only the first',I7,"
                        "' are kept')",
                        {ind, static_cast<long long>(T.NSIGREC + T.IDXDROPPED), MAXSIGREC})
                 << '\n';
  }

  rt::openInput(CH_SIGIND, ind, rt::Access::Direct, IND_RECBYTES);
  rt::openInput(CH_SIGSIG, dir + S.SIGFILE, rt::Access::Direct, SIG_RECBYTES);
  rt::openInput(CH_SIGENS, dir + S.ENSFILE, rt::Access::Direct, ENS_RECBYTES);
}

}  // namespace trx
