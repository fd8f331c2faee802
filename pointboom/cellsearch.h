// Footprint cell search: the cells of the footprint grid that contain a ground point,
// each with the point's place inside it. A cell is the ground quadrilateral of two
// neighbouring rays (columns m, m+1) at two neighbouring emission steps (rows l, l+1);
// where the footprint folds over itself several cells contain the same point, one per
// boom that reaches it.
#pragma once
#include "results/foottables.h"
#include "trxfoot.h"

namespace trx {

// The hits in the order found. Hit k (1-based) lies in cell (HITCELL[k-1][0],
// HITCELL[k-1][1]) = (column m, row l), at row fraction HITU and column fraction
// HITV: the cell's corners P11 = (m, l), P21 = (m+1, l), P12 = (m, l+1) and
// P22 = (m+1, l+1) map the point as P11 (1-V)(1-U) + P21 V (1-U) + P12 (1-V) U + P22 V U.
struct HitList {
  int HITCELL[MAXHITS][2] = {};
  float HITU[MAXHITS] = {};
  float HITV[MAXHITS] = {};
  int NHIT = 0;
};

// Every cell of the first NROWS rows and NCOLS columns is tried, row by row and
// within a row column by column, at the point and at the point shifted by one foot
// in x, in y and in both; each probe inside a cell appends a hit, so one cell gives
// up to four. Only the first MAXHITS hits in this order are kept.
void GRIDHITS(const FootGrid& XGRID, const FootGrid& YGRID, int NROWS, int NCOLS, float XPT,
              float YPT, HitList& hits);

// Merges hits that are one place found more than once: a hit less than 0.3 cell from
// one retained before it is dropped. The retained hits keep their order; NHIT >= 1.
void UNIQHITS(HitList& hits);

}  // namespace trx
