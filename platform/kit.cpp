// Placeholder until the kit proper lands: boxes go to standard error.
#include "platform/kit.h"

#include <iostream>

namespace kit {
void WMessageBox(int, int, int, const std::string& text, const std::string& caption) {
  std::cerr << caption << ": " << text << std::endl;
}
}  // namespace kit
