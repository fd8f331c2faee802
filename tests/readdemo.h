// The demonstration case read as the program reads it, for the tests and benchmarks
// that want its tables filled by the result-file reader (default levels included).
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "casewriter.h"
#include "democase.h"
#include "platform/runtime/channels.h"
#include "results/readqp.h"

namespace testutil {

// Writes the case's result file to a scratch file, reads it through READQP into the
// footprint tables as they stand (reset them first where that matters) and removes
// the file; gives READQP's GEOOK. Only the result file is written, so the case keeps
// no signatures.
inline bool readDemoCase(democase::Params p = {}) {
  p.keepSignatures = false;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("dral_democase_" + std::to_string(::getpid()) + ".qwk"))
                               .string();
  casewriter::saveCase(path, democase::makeDemoCase(p).data);
  bool geook = false;
  rt::openInput(trx::CH_RESULT, path, rt::Access::Stream);
  trx::READQP(geook);
  rt::closeChannel(trx::CH_RESULT);
  std::filesystem::remove(path);
  return geook;
}

// A settings file for the demonstration case, with a title, a view and levels of its
// own, that tests expect to find afterwards as they wrote it.
inline constexpr const char* kKeptDemoSettings =
    "Kept title                                                   10\n"
    "                                                              0\n"
    "                                                              0\n"
    "                                                              0\n"
    "                                                              0\n"
    "      0.78     -0.94\n"
    "      0.76      0.00\n"
    "      0.03     -0.04\n"
    "      1.00      2.00      3.00      4.00      5.00      6.00\n"
    "     81.00     82.00     83.00     84.00     85.00     86.00\n"
    "     91.00     92.00     93.00     94.00     95.00     96.00\n"
    "     81.00     82.00     83.00     84.00     85.00     86.00\n"
    "     71.00     72.00     73.00     74.00     75.00     76.00\n"
    "     81.00     82.00     83.00     84.00     85.00     86.00\n";

// The demonstration case of the default parameters (made once) written into `folder`
// as DEMO, with kKeptDemoSettings as its settings file.
inline void saveDemoCaseWithKeptSettings(const std::string& folder) {
  static const democase::Case c = democase::makeDemoCase(democase::Params{});
  democase::saveDemoCase(c, folder, "DEMO");
  std::ofstream(folder + "/DEMO.aux") << kKeptDemoSettings;
}

}  // namespace testutil
