#include "contour/cntread.h"

#include <algorithm>
#include <string_view>

#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"

namespace trx {

namespace {

// Columns at..at+w-1 of the record (0-based); a short line reads as blank-padded.
std::string_view field(const std::string& line, std::size_t at, std::size_t w) {
  if (at >= line.size()) return {};
  return std::string_view(line).substr(at, w);
}

// Header (F10.3,2I5): the level is dropped unread (the caller knows it by the line
// id), so a level too wide for its field, written as asterisks, does no harm.
void readHeader(const std::string& line, int lun, int& id, int& n) {
  long long idv, nv;
  if (!fixedcol::readI(field(line, 10, 5), idv) || !fixedcol::readI(field(line, 15, 5), nv) || nv < 0)
    rt::ioFailure(rt::Failure::BadNumber, lun, "contour record: " + line);
  id = static_cast<int>(idv);
  n = static_cast<int>(nv);
}

// Point (2F10.5).
void readPoint(std::string& line, int lun, float& x, float& y) {
  if (!rt::readLine(lun, line)) rt::ioFailure(rt::Failure::EndOfFile, lun);
  double xv, yv;
  if (!fixedcol::readF(field(line, 0, 10), 5, xv) || !fixedcol::readF(field(line, 10, 10), 5, yv))
    rt::ioFailure(rt::Failure::BadNumber, lun, "contour record: " + line);
  x = static_cast<float>(xv);
  y = static_cast<float>(yv);
}

}  // namespace

void CNTREAD(float* XP, float* YP, int NPMAX, int& NPTS, int& ISTAT, int& LINEID, int LUN,
             CntReadPass& pass) {
  ISTAT = CNT_SAMEID;
  if (NPMAX < 2) {
    // No room to hand a line over in pieces that join.
    NPTS = 0;
    ISTAT = CNT_END;
    return;
  }

  int start = 0;
  if (pass.left > 0) {
    // The rest of a long polyline, continuing from the last point handed over.
    LINEID = pass.lineid;
    XP[0] = pass.lastX;
    YP[0] = pass.lastY;
    start = 1;
  } else {
    if (pass.ahead) {
      pass.line.swap(pass.aheadLine);
      pass.ahead = false;
    } else if (!rt::readLine(LUN, pass.line)) {
      NPTS = 0;
      ISTAT = CNT_END;
      return;
    }
    int id, n;
    readHeader(pass.line, LUN, id, n);
    LINEID = id;
    pass.lineid = id;
    pass.left = n;
  }

  const int take = std::min(pass.left, NPMAX - start);
  for (int k = start; k < start + take; ++k) readPoint(pass.line, LUN, XP[k], YP[k]);
  pass.left -= take;
  NPTS = start + take;
  if (pass.left > 0) {
    pass.lastX = XP[NPTS - 1];
    pass.lastY = YP[NPTS - 1];
    return;  // the same line goes on: status 1
  }

  // Look ahead at the next header; it is kept for the next call.
  if (!rt::readLine(LUN, pass.aheadLine)) {
    ISTAT = CNT_END;
    return;
  }
  pass.ahead = true;
  int nextId, nextN;
  readHeader(pass.aheadLine, LUN, nextId, nextN);
  if (nextId != LINEID) ISTAT = CNT_NEWID;
}

}  // namespace trx
