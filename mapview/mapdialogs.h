// The map's dialogs that edit what the map shows: the contour levels of the metric
// shown (F4) and the five title lines (F5).
#pragma once
#include <string>

namespace trx {

// The number form of the levels dialog: three decimals for a metric whose largest
// value is at most 0.1 (compared with the single-precision 0.1), else two.
std::string levelsForm(double valmax);

// F4: dialog 102. " Done" takes the six fields as the levels of the metric shown;
// any other way out keeps them. Either way the contours are traced again, and the
// caller goes on with the window set-up (key panel and map pass).
void levelsDialog();

// F5: dialog 101. True when the titles were accepted (Enter); the caller then runs
// the map pass. ESC or a close request changes nothing.
bool titlesDialog();

}  // namespace trx
