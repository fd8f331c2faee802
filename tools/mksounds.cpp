// mksounds: writes Dral's own sounds into a directory, under the names of the
// program's table of sounds; the build runs it to place them next to the program.
// `mksounds --list` prints those names, one a line, for the scripts that copy or
// check the sounds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "soundsynth.h"

namespace {

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file whose bytes are already these is left alone, so that the build can run this
// every time without touching what is in place; a changed one is written beside it
// and put in place whole.
bool place(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec) && contents(path) == bytes) return true;
  std::filesystem::path part = path;
  part += ".part";
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) return false;
  std::filesystem::rename(part, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    for (const resources::SoundRow& s : resources::kSounds) std::printf("%s\n", s.file);
    return 0;
  }
  if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
    std::fprintf(stderr,
                 "usage: mksounds DIR | --list\nWrites the sound files of dral into DIR, or lists their names.\n");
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
    if (!place(path, soundsynth::wavBytes(s.samples))) {
      std::fprintf(stderr, "mksounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
