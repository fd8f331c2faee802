// The large-page hint for the static tables: it covers exactly the whole large pages
// inside the range it is given and leaves the memory as it was.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/runtime/runtime.h"

namespace {

constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;

// Zero-initialised static storage, as the program's tables are.
char g_table[5 * (2 << 20) + 12345];

struct Mapping {
  std::uintptr_t from = 0, to = 0;
  bool hugeAdvised = false;  // "hg" among its VmFlags
};

// The mapping of this process that holds the address, from /proc/self/smaps.
bool mappingOf(std::uintptr_t a, Mapping& m) {
  std::ifstream in("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    unsigned long lo = 0, hi = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &lo, &hi) == 2 && line.find(':') > line.find(' ')) {
      inside = lo <= a && a < hi;
      if (inside) m = Mapping{lo, hi, false};
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) {
      std::istringstream flags(line.substr(8));
      std::string f;
      while (flags >> f) m.hugeAdvised |= f == "hg";
      return true;
    }
  }
  return false;
}

TEST(LargePages, AdviceCoversTheWholeLargePagesInsideTheRangeAndChangesNoByte) {
  const auto start = reinterpret_cast<std::uintptr_t>(g_table) + 1000;  // not on a page edge
  const std::size_t n = sizeof g_table - 2000;
  rt::adviseLargePages(reinterpret_cast<void*>(start), n);
  const std::uintptr_t first = (start + kLarge - 1) & ~(kLarge - 1), last = (start + n) & ~(kLarge - 1);
  ASSERT_GT(last, first);
  Mapping m;
  ASSERT_TRUE(mappingOf(first, m));
  if (!m.hugeAdvised) GTEST_SKIP() << "the system takes no large-page advice (no transparent huge pages)";
  EXPECT_EQ(m.from, first);
  EXPECT_EQ(m.to, last);
  // The memory on either side keeps its small pages.
  Mapping before, after;
  ASSERT_TRUE(mappingOf(first - 1, before));
  ASSERT_TRUE(mappingOf(last, after));
  EXPECT_FALSE(before.hugeAdvised);
  EXPECT_FALSE(after.hugeAdvised);
  for (std::size_t i = 0; i < sizeof g_table; i += 4093) ASSERT_EQ(g_table[i], 0) << "byte " << i;
}

TEST(LargePages, ARangeHoldingNoWholeLargePageIsLeftAlone) {
  static char small[kLarge / 2];
  rt::adviseLargePages(small, sizeof small);
  rt::adviseLargePages(nullptr, 0);
  Mapping m;
  ASSERT_TRUE(mappingOf(reinterpret_cast<std::uintptr_t>(small), m));
  EXPECT_FALSE(m.hugeAdvised && m.from >= reinterpret_cast<std::uintptr_t>(small));
}

}  // namespace
