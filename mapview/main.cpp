// dral: the footprint viewer. The whole run is the main routine.
#include "mapview/boomview.h"
#include "platform/kit.h"
#include "platform/qt_host.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  rt::setArguments(argc, argv);
  kit::setHost(kit::makeQtHost(argc, argv));
  const int status = trx::BOOMVIEW();
  rt::endProgram(status);
}
