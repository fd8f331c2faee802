/*
 * Gives every map routine group the same state object through mapState.
 */
#include "mapview/mapstate.h"

namespace trx {

MapState& mapState() {
  // Built on the first call and shared for the rest of the run.
  static MapState state;
  return state;
}

}  // namespace trx
