// Contour reader: hands back the polylines of the contour scratch file one at a time,
// after the caller has rewound the file, telling whether more follow and whether the
// next one carries another line id.
#pragma once
#include <string>

namespace trx {

// What one reading pass carries from one call to the next: the header read ahead,
// and the rest of a polyline longer than the caller's arrays. Start each pass over
// the rewound file with a fresh one.
struct CntReadPass {
  bool ahead = false;     // `aheadLine` holds the next header, already read
  std::string aheadLine;
  int left = 0;           // points of the current polyline not yet handed over
  int lineid = 0;         // its line id
  float lastX = 0, lastY = 0;  // the last point handed over
  std::string line;       // record buffer, reused
};

// Statuses.
constexpr int CNT_SAMEID = 1;   // a polyline came back; the next one has the same line id
constexpr int CNT_NEWID = 2;    // a polyline came back; the next one has another line id
constexpr int CNT_END = 3;      // end of the file (with the last polyline, or NPTS 0)

// Reads the next polyline into XP[0..NPTS-1], YP[0..NPTS-1] (room for NPMAX >= 2
// points each) from text channel LUN. LINEID is left unchanged when no polyline was
// left. A polyline of more than NPMAX points comes back in pieces that continue each
// other: each piece after the first starts with the last point of the piece before,
// and every piece but the last comes with status CNT_SAMEID.
//
// The end of the file inside a polyline, or a record that is not numbers, ends the
// program with the input/output error box.
void CNTREAD(float* XP, float* YP, int NPMAX, int& NPTS, int& ISTAT, int& LINEID, int LUN,
             CntReadPass& pass);

}  // namespace trx
