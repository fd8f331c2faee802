// Case selection: from the first command-line argument, else the open-file dialog.
#pragma once
#include <string>

namespace trx {

// RUN: the case name (result file name without its folder and extension), empty when
// none was chosen. DATADIR: the result file's folder with its trailing "/": for a case
// named on the command line the folder's resolved absolute path, without "." or ".."
// or symbolic links (the working directory when the name has no folder); as given
// for a picked file. OPTS: three option letters ("tpc" unless
// an argument gives others). SCRIPTFILE: the event-script name, empty when none.
void PICKCASE(std::string& RUN, std::string& DATADIR, std::string& OPTS, std::string& SCRIPTFILE);

}  // namespace trx
