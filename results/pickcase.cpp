#include "results/pickcase.h"

#include <filesystem>
#include <system_error>

#include "platform/kit/kit.h"
#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"

namespace trx {

namespace {

bool endsWithQwk(const std::string& s) {
  return s.size() >= 4 && s.compare(s.size() - 4, 4, ".QWK") == 0;
}

// The folder `dir` (a path ending with "/", or empty for the working directory) as
// its resolved absolute path ending with "/". Its components are first matched
// without regard to case, as the result file was found. Should the folder not
// resolve, it is taken from the working directory as written.
std::string dataFolder(const std::string& dir) {
  std::error_code ec;
  const std::string found = dir.empty() ? std::string(".") : rt::resolvePath(dir);
  std::string path = std::filesystem::canonical(found, ec).string();
  if (ec || path.empty()) {
    if (!dir.empty() && dir[0] == '/') return dir;
    path = std::filesystem::current_path(ec).string();
    if (ec) path.assign(1, '.');
    if (path.empty() || path.back() != '/') path += '/';
    return path + dir;
  }
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace

void PICKCASE(std::string& RUN, std::string& DATADIR, std::string& OPTS, std::string& SCRIPTFILE) {
  RUN.clear();
  DATADIR.clear();
  bool found = false;
  if (rt::argumentCount() >= 1) {
    // Names are not cut to a fixed width: on Linux a longer path is common, and a
    // cut name would open (and create) some other file.
    std::string name = rt::argument(1);
    kit::IUpperCase(name);
    name = fixedcol::trimRight(name);
    if (!endsWithQwk(name)) name += ".QWK";
    if (rt::fileExists(name)) {
      // The case's other files sit beside its result file: the name's own folder is the
      // data directory, and the case name is what follows it, as for a picked file. The
      // directory is resolved now to the folder's own absolute path (no "..", no link),
      // since saving an output through a file dialog changes the working directory, and
      // the folder the run started in may be gone by the time the files are written.
      const std::size_t slash = name.rfind('/');
      const std::size_t i = slash == std::string::npos ? 0 : slash + 1;
      RUN = name.substr(i, name.size() - i - 4);
      DATADIR = dataFolder(name.substr(0, i));
      found = true;
    } else {
      kit::WMessageBox(kit::ButtonsOk, kit::IconExclamation, 1, "File does not exist\rTry again.  Hit OK to proceed", "Tarvix6 File System");
    }
  }
  if (!found) {
    std::string name;
    kit::WSelectFile("QWK Files|*.qwk|", kit::OpenFileFlags, name, "Pick a case to display");
    name = fixedcol::trimRight(name);
    const std::size_t slash = name.rfind('/');
    const std::size_t i = slash == std::string::npos ? 0 : slash + 1;  // characters before the name
    if (name.size() > i + 4) RUN = name.substr(i, name.size() - i - 4);
    DATADIR = name.substr(0, i);
  }
  OPTS = "tpc";
  SCRIPTFILE.clear();
  for (int a = 2; a <= rt::argumentCount(); ++a) {
    const std::string arg = rt::argument(a);
    if (!arg.empty() && arg[0] == '-') {
      SCRIPTFILE = arg.substr(1);
    } else {
      OPTS = (arg + "   ").substr(0, 3);
    }
  }
}

}  // namespace trx
