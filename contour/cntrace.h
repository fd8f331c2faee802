// Contour tracer: follows the contour lines of a grid from cell to cell and writes
// each line as a polyline of text records to the contour scratch file.
//
// File format, one record per line:
//   header  (F10.3,2I5)  level, line id, number n of point records that follow
//   point   (2F10.5)     x, y in the caller's frame, n times
// A closed line repeats its first point as its last. An open line runs from the far
// end of one direction through its starting crossing to the far end of the other.
#pragma once
#include <cstdint>
#include <string>

#include "trxfoot.h"

namespace trx {

// The tracer's work block. Cleared at the start of every call; one call at a time.
struct CntWork {
  // Visited-edge flags: one base-4 digit per node, ten rows of a column to a word.
  // Node (i, j) is digit (j - 1) % 10 of EDGEFLAG[(j - 1) / 10][i - 1]; digit value 1
  // marks the edge to (i + 1, j), value 2 the edge to (i, j + 1).
  int32_t EDGEFLAG[CNTFLAGWORDS][MAXRAYS];
  // Signs of the nodes of the block being scanned, [column - first][row - first]:
  // +1 above the level, -1 below, 10 missing or beyond the grid.
  int32_t SIGNGRID[CNTSIGNCOLS][CNTSIGNROWS];
  // Points of the polyline being traced.
  float XLINE[CNTMAXLINE], YLINE[CNTMAXLINE];
  // Largest and smallest valid value of each block, [column block][row block].
  float BLKMAX[CNTMAXBLK][CNTMAXBLK], BLKMIN[CNTMAXBLK][CNTMAXBLK];
};

CntWork& cntWork();

// Traces the levels CLEVS[0..NCLEV-1] of GRID (element (i, j) at GRID[(j-1)*LD1 + i-1],
// NX columns by NY rows in use) and appends the polylines to the text channel LUN,
// each header carrying LINEID. Column 1 maps to x = X0 and column NX to x = X1, row 1
// to y = Y0 and row NY to y = Y1. Values above 9.0e34, and values that are not a
// number, are missing. LD2 is not used.
//
// Nothing is written for fewer than two columns or rows (the frame spacing is not
// defined), for more columns or rows than the work block holds, or for NCLEV < 1.
// A line longer than the line buffer (CNTMAXLINE points) is written in pieces that
// continue each other: each next piece starts with the last point of the one before.
void CNTRACE(const float* GRID, int LD1, int LD2, int NX, int NY, float X0, float Y0,
             float X1, float Y1, const float* CLEVS, int NCLEV, int LINEID, int LUN);

// The two records of the file, as the fixed-column formats "(F10.3,2I5)" and
// "(2F10.5)" write them, into `out` (replaced).
void cntHeaderRecord(std::string& out, float level, int lineid, int n);
void cntPointRecord(std::string& out, float x, float y);

}  // namespace trx
