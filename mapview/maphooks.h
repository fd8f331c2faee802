// Steps of the map pass that other routine groups fill: the overlay drawn first on
// the map, and the cursor panel filled after every pass.
#pragma once

namespace trx {

// Draws the overlay's polylines and markers in the current colour.
void overlayStep();
// Fills the cursor panel for the last mouse position.
void cursorPanel();

}  // namespace trx
