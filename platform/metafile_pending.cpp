// Stands in for the metafile writer until it is part of this build: asking for a
// metafile then ends as a file that cannot be created, never silently.
#include "platform/hardcopy.h"

namespace kit {

std::unique_ptr<PageDevice> openMetafile(const std::string& path, const PageSetup&,
                                         std::string& error) {
  error = "metafile output is not available in this build (" + path + ")";
  return nullptr;
}

}  // namespace kit
