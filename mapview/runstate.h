// The small state of one run of the program, put back as a new process has it.
#pragma once

namespace trx {

// The map state, cursor, last map event, overlay, table-file state, signature index
// (emptied: its record tables are big and only read up to its count), the small fields
// of the map's tables (resetMapTables), the point display's state, signature and
// spectrum, the boom work block, the case's inputs that a point table may not replace
// (none), the point display the map calls (PTBOOM), the kit's hardcopy choice not yet
// taken up, and every channel closed. The footprint tables (resetFootTables), the
// arrays of the map's tables and the contour and spectrum work areas are big and stay
// as they are: each pass writes what it reads.
// The rest of the kit's state goes with its host (kit::setHost).
void resetRunState();

}  // namespace trx
