#include "results/foottables.h"

#include <cstring>
#include <new>

namespace trx {

namespace {
// Zero-initialised static storage: the pages are only touched as the case fills them.
FootTables g_tables;
}  // namespace

FootTables& footTables() { return g_tables; }

void resetFootTables() {
  std::memset(static_cast<void*>(&g_tables), 0, sizeof g_tables);
  new (&g_tables) FootTables();
}

}  // namespace trx
