// mkdemo: writes a demonstration case (result file, signature index, signatures
// and ray directions) for trying the viewer out and for benchmarks.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "democase.h"
#include "trxfoot.h"

namespace {

// Prints the help text to the given stream; the limits and the signature budget fill its %d and
// %ld fields, and "%%" prints one percent sign.
void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: mkdemo [--rows N] [--rays M] [--out DIR] [--name NAME] [--large]\n"
               "Writes NAME.qwk, NAME.ind, NAME.sig and NAME.ens in DIR: a level flight at\n"
               "50,000 ft from Mach 1.3 to 1.6, one row per second, with an acceleration burst\n"
               "at 40%% of the flight whose rays cross, so that the footprint folds there.\n"
               "  --rows N     emission steps, 1 to %d (default 300)\n"
               "  --rays M     rays per step, 1 to %d (default 41), from -60 to +60 degrees\n"
               "  --out DIR    directory of the files (default .)\n"
               "  --name NAME  case name (default DEMO)\n"
               "  --large      the largest case, %d rows x %d rays, for benchmarks\n"
               "Every ray inside the lateral cut-off has a signature while rows x rays is at\n"
               "most %ld; bigger cases give signatures to every k-th row only (k the smallest\n"
               "that keeps them within it: every 10th row for --large) and to the rows of the\n"
               "focus band; the other rays have record number 0.\n",
               trx::MAXSTEPS, trx::MAXRAYS, trx::MAXSTEPS, trx::MAXRAYS, democase::SIG_BUDGET);
}

// A whole decimal number, nothing else.
bool parseInt(const char* s, int& v) {
  char* end = nullptr;
  // Base 10, so "0x10" stops at the "x" and is rejected by the end check below.
  long l = std::strtol(s, &end, 10);
  // Rejects an empty string, trailing characters ("12x") and anything beyond a billion either way,
  // so the cast to int cannot overflow.
  if (end == s || *end != '\0' || l < -1000000000L || l > 1000000000L) return false;
  v = static_cast<int>(l);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  democase::Params params;
  bool large = false;
  // -1 means "not given": a size named on the command line overrides the --large preset, whatever
  // their order.
  int rows = -1, rays = -1;
  std::string dir = ".", name = "DEMO";
  for (int a = 1; a < argc; ++a) {
    std::string opt = argv[a];
    if (opt == "--help" || opt == "-h") {
      usage(stdout);
      return 0;
    }
    if (opt == "--large") {
      large = true;
      continue;
    }
    // Usage errors exit with status 2; failures while building or writing the case exit with
    // status 1.
    if (opt != "--rows" && opt != "--rays" && opt != "--out" && opt != "--name") {
      std::fprintf(stderr, "mkdemo: unknown option %s\n", argv[a]);
      usage(stderr);
      return 2;
    }
    if (a + 1 >= argc) {
      std::fprintf(stderr, "mkdemo: %s needs a value\n", argv[a]);
      return 2;
    }
    // Every remaining option takes the next argument as its value, which the loop then skips.
    const char* val = argv[++a];
    if (opt == "--out") {
      dir = val;
    } else if (opt == "--name") {
      name = val;
      if (name.empty()) {
        std::fprintf(stderr, "mkdemo: the case name must not be empty\n");
        return 2;
      }
    } else {
      int v = 0;
      // Both sizes share one check, with the limit chosen by the option's name.
      const int limit = opt == "--rows" ? trx::MAXSTEPS : trx::MAXRAYS;
      if (!parseInt(val, v) || v < 1 || v > limit) {
        std::fprintf(stderr, "mkdemo: %s must be a whole number from 1 to %d, not \"%s\"\n", opt.c_str(), limit, val);
        return 2;
      }
      (opt == "--rows" ? rows : rays) = v;
    }
  }
  // The preset goes in first and the explicit sizes after it, so "--rays 20 --large" gives the
  // preset's rows and 20 rays.
  if (large) params = democase::largeParams();
  if (rows > 0) params.rows = rows;
  if (rays > 0) params.rays = rays;
  // With Case::sig left empty, saveDemoCase builds each signature through signatureOf just before
  // writing it.
  params.keepSignatures = false;  // built one by one as they are written

  try {
    const democase::Case c = democase::makeDemoCase(params);
    std::error_code ec;
    // The error-code form does not throw; an existing directory is not an error.
    std::filesystem::create_directories(dir, ec);  // a missing output directory is made
    if (ec) {
      std::fprintf(stderr, "mkdemo: cannot create the directory %s: %s\n", dir.c_str(), ec.message().c_str());
      return 1;
    }
    // Throws std::runtime_error naming the file that failed, which the handler below reports.
    const auto paths = democase::saveDemoCase(c, dir, name);
    // The signature count is the number of index records, one per ray given a signature.
    std::printf("mkdemo: wrote %s, %s, %s, %s (%d rows x %d rays, %zu signatures)\n", paths[0].c_str(),
                paths[1].c_str(), paths[2].c_str(), paths[3].c_str(), params.rows, params.rays, c.ind.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkdemo: %s\n", e.what());
    return 1;
  }
  return 0;
}
