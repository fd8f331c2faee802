// mksounds: writes Dral's five sounds (expshrt.wav, explode.wav, whoosh.wav,
// bubble.wav, splish.wav) into a directory. The build runs it to place them next
// to the program.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "soundsynth.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: mksounds DIR\nWrites the five sound files of dral into DIR.\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "mksounds: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  for (const soundsynth::Sound& s : soundsynth::dralSounds()) {
    const std::filesystem::path path = dir / s.name;
    const std::string bytes = soundsynth::wavBytes(s.samples);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "mksounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
