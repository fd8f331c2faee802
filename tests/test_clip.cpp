#include <gtest/gtest.h>

#include <optional>

#include "platform/formats/clip.h"

using kit::ClipBox;
using kit::clipSegment;
using kit::SegmentPart;

namespace {

// Every number here is exact in binary, so the parts are compared exactly.
constexpr ClipBox kBox{10, 20, 30, 60};  // left, top, right, bottom: no two alike
constexpr ClipBox kUnitSquare{0, 0, 1, 1};

struct ClipCase {
  const char* what;
  ClipBox box;
  double x0, y0, x1, y1;
  std::optional<SegmentPart> want;  // none: nothing of the segment is inside
};

const ClipCase kCases[] = {
    {"inside", kBox, 12, 25, 28, 50, SegmentPart{0, 1}},
    {"inside the unit square", kUnitSquare, 0.25, 0.5, 0.75, 0.125, SegmentPart{0, 1}},
    // Wholly outside, beyond each edge in turn.
    {"left of it", kBox, 0, 30, 5, 40, std::nullopt},
    {"right of it", kBox, 35, 30, 40, 50, std::nullopt},
    {"above it", kBox, 12, 0, 28, 10, std::nullopt},
    {"below it", kBox, 12, 70, 28, 65, std::nullopt},
    {"past a corner", kBox, 0, 25, 15, 10, std::nullopt},
    // In from outside or out from inside, across each edge.
    {"in across the left edge", kBox, 0, 30, 20, 30, SegmentPart{0.5, 1}},
    {"out across the left edge", kBox, 20, 30, 0, 30, SegmentPart{0, 0.5}},
    {"out across the right edge", kBox, 20, 30, 40, 30, SegmentPart{0, 0.5}},
    {"in across the top edge", kBox, 20, 10, 20, 30, SegmentPart{0.5, 1}},
    {"out across the bottom edge", kBox, 20, 50, 20, 70, SegmentPart{0, 0.5}},
    {"through, left to right", kBox, 0, 40, 40, 40, SegmentPart{0.25, 0.75}},
    {"through, right to left", kBox, 40, 40, 0, 40, SegmentPart{0.25, 0.75}},
    {"through, bottom to top", kBox, 20, 80, 20, 0, SegmentPart{0.25, 0.75}},
    {"through the unit square", kUnitSquare, -0.5, 0.5, 1.5, 0.5, SegmentPart{0.25, 0.75}},
    {"in through a corner", kBox, 0, 10, 20, 30, SegmentPart{0.5, 1}},
    // Corners: the first at the top left, touched and nothing more.
    {"touching a corner", kBox, 0, 30, 20, 10, SegmentPart{0.5, 0.5}},
    {"corner to corner", kBox, 10, 20, 30, 60, SegmentPart{0, 1}},
    // Edges belong to the box.
    {"along the left edge", kBox, 10, 0, 10, 80, SegmentPart{0.25, 0.75}},
    {"along the bottom edge", kBox, 0, 60, 40, 60, SegmentPart{0.25, 0.75}},
    {"just beside the left edge", kBox, 9.75, 0, 9.75, 80, std::nullopt},
    {"ending on the left edge", kBox, 0, 30, 10, 30, SegmentPart{1, 1}},
    {"starting on the right edge, outwards", kBox, 30, 30, 40, 30, SegmentPart{0, 0}},
    {"starting on the top edge, inwards", kBox, 20, 20, 20, 40, SegmentPart{0, 1}},
    // A segment of no length is its point.
    {"a point inside", kBox, 20, 30, 20, 30, SegmentPart{0, 1}},
    {"a point outside", kBox, 5, 30, 5, 30, std::nullopt},
    {"a point on an edge", kBox, 10, 30, 10, 30, SegmentPart{0, 1}},
    {"a point on a corner", kBox, 30, 60, 30, 60, SegmentPart{0, 1}},
    {"a point beside a corner", kBox, 30, 60.5, 30, 60.5, std::nullopt},
};

TEST(ClipSegment, CasesInsideOutsideAcrossAndOnTheEdges) {
  for (const ClipCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::optional<SegmentPart> got = clipSegment(c.x0, c.y0, c.x1, c.y1, c.box);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->t0, c.want->t0);
    EXPECT_EQ(got->t1, c.want->t1);
    EXPECT_EQ(got->cutStart(), c.want->t0 > 0);
    EXPECT_EQ(got->cutEnd(), c.want->t1 < 1);
  }
}

}  // namespace
