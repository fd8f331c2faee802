// The edit-descriptor format as the writer and the formatted reader share it: parsed
// once into a tree of descriptors, then walked over the items or targets. Private to
// the fixed-column files (fixedcol_*.cpp); everyone else uses platform/runtime/fixedcol.h.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fixedcol::detail {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

enum class K { I, F, E, A, L, X, TR, Lit, Slash, Group };

struct Node {
  K k = K::I;
  int rep = 1;
  int w = -1;  // field width; the count of X and TR
  int d = -1;  // decimals of F and E; the minimum digits of I
  std::string text;
  std::vector<Node> kids;
};

struct Format {
  std::vector<Node> top;
  std::size_t reversion = 0;  // where the format starts again when items remain
};

// The format parsed; std::invalid_argument when it is malformed.
Format parseFormat(std::string_view fmt);

bool hasData(const std::vector<Node>& list, std::size_t from = 0);
bool hasLiteral(const std::vector<Node>& list);

[[noreturn]] void badFormat(std::string_view fmt, const std::string& why);
// An item (what = "item") or target ("target") of the wrong kind for its descriptor.
[[noreturn]] void mismatch(std::size_t index, K k, const char* what);

enum class Flow { Go, Stop };

// The visitor V has skip(n), literal(text), slash() and data(node); each but skip
// may stop the walk.
template <class V>
Flow walk(const std::vector<Node>& list, std::size_t from, V& v) {
  for (std::size_t i = from; i < list.size(); ++i) {
    const Node& n = list[i];
    for (int r = 0; r < n.rep; ++r) {
      Flow f = Flow::Go;
      switch (n.k) {
        case K::Group:
          f = walk(n.kids, 0, v);
          break;
        case K::X:
        case K::TR:
          v.skip(n.w);
          break;
        case K::Lit:
          f = v.literal(n.text);
          break;
        case K::Slash:
          f = v.slash();
          break;
        default:
          f = v.data(n);
          break;
      }
      if (f == Flow::Stop) return Flow::Stop;
    }
  }
  return Flow::Go;
}

// Runs the format over the visitor's items: once through, then from the reversion
// point, each time on a new record, for as long as items remain (V::more()).
template <class V>
void drive(const Format& f, std::string_view text, V& v) {
  if (walk(f.top, 0, v) == Flow::Stop) return;
  while (v.more()) {
    if (!hasData(f.top, f.reversion)) badFormat(text, "no data descriptor for the items");
    if (v.slash() == Flow::Stop) return;
    if (walk(f.top, f.reversion, v) == Flow::Stop) return;
  }
}

}  // namespace fixedcol::detail
