// Case selection: from the first command-line argument, else the open-file dialog.
#pragma once
#include <string>

namespace trx {

// RUN: the case name (result file name without its extension), empty when none was
// chosen. DATADIR: "./" for a case named on the command line, else the chosen
// file's directory with its trailing "/". OPTS: three option letters ("tpc" unless
// an argument gives others). SCRIPTFILE: the event-script name, empty when none.
void PICKCASE(std::string& RUN, std::string& DATADIR, std::string& OPTS, std::string& SCRIPTFILE);

}  // namespace trx
