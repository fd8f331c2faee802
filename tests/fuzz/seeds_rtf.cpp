// Seeds of the RTF reader: the program's own help files and a few small documents
// that reach its groups, destinations, escapes and Unicode forms.
#include <fstream>
#include <iterator>

#include "fuzzrun.h"

namespace {

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void seeds(const std::filesystem::path& dir) {
  for (const char* help : {"dralhelp.rtf", "plothelp.rtf"})
    fuzz::writeSeed(dir, help, fileText(std::filesystem::path(DRAL_RESOURCES) / help));
  fuzz::writeSeed(dir, "styles.rtf",
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}{\\colortbl;\\red0\\green0\\blue0;}"
                  "\\f0\\fs20 plain {\\b bold} {\\i italic} {\\ul under\\ulnone} \\line next\\par"
                  "\\tab x\\~y\\-z\\'e9 \\u8364? {\\*\\unknown skipped} {\\pict 0a0b}\\par}");
  fuzz::writeSeed(dir, "unbalanced.rtf", "{\\rtf1 {{{\\b open \\par");
  fuzz::writeSeed(dir, "plain.txt", "not rtf\nsecond line\r\nthird");
}

fuzz::SeedRegistration reg("rtf", seeds);

}  // namespace
