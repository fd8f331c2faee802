// dral: the footprint viewer. The whole run is the main routine.
#include <signal.h>

#include "mapview/boomview.h"
#include "mapview/metricsetup.h"
#include "mapview/sigindex.h"
#include "platform/kit/dialogres.h"
#include "platform/kit/kit.h"
#include "platform/qthost/qt_host.h"
#include "platform/runtime/runtime.h"
#include "resources/dialogs.h"
#include "results/foottables.h"

int main(int argc, char** argv) {
  // A file-size limit (ulimit -f, as batch systems set) would otherwise kill the run
  // outright at the first write past it, without a word and with the settings lost.
  // Ignored, the write fails with "File too large" and ends the run as any failed
  // write does: its box, its status, the earlier files whole.
  ::signal(SIGXFSZ, SIG_IGN);
  // The footprint tables, the signature index and the map's tables: some 175 MB of
  // static storage that the largest case fills before its first map. In small pages
  // their first touch alone is over 40,000 page faults.
  rt::adviseLargePages(&trx::footTables(), sizeof(trx::FootTables));
  rt::adviseLargePages(&trx::sigIdx(), sizeof(trx::SigIdx));
  rt::adviseLargePages(&trx::mapTables(), sizeof(trx::MapTables));
  rt::setArguments(argc, argv);
  kit::setDialogResources(resources::dialogs());
  kit::setHost(kit::makeQtHost(argc, argv));
  const int status = trx::BOOMVIEW();
  rt::endProgram(status);
}
