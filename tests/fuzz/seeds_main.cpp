// fuzz_seeds DIR: writes every target's seed corpus into DIR/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fuzzrun.h"

namespace fuzz {

namespace {
// Kept in a function-local static so that SeedRegistration objects built during other files'
// static initialization find the map constructed, whatever order those files are initialized in.
std::map<std::string, SeedWriter>& writers() {
  static std::map<std::string, SeedWriter> w;
  return w;
}
}  // namespace

// A second registration under the same target name replaces the earlier writer.
SeedRegistration::SeedRegistration(const char* target, SeedWriter writer) { writers()[target] = writer; }

// An existing seed of that name is overwritten; if the file cannot be opened, nothing is written
// and no error is reported.
void writeSeed(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  const fs::path root = fs::absolute(argv[1]);
  // Writers run in target-name order (the map's key order), each only after its directory exists,
  // as SeedWriter promises.
  for (const auto& [name, writer] : fuzz::writers()) {
    fs::create_directories(root / name);
    writer(root / name);
  }
  return 0;
}
