// The demonstration case read as the program reads it, for the tests and benchmarks
// that want its tables filled by the result-file reader (default levels included).
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "casewriter.h"
#include "democase.h"
#include "platform/channels.h"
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

}  // namespace testutil
