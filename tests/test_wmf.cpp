// The placeable metafile writer: its headers and records read back by a small reader
// of our own, and the file converted by libwmf's wmf2svg.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/kit/hardcopy.h"
#include "testutil.h"
#include "wmfreader.h"

using namespace kit;
using testutil::Metafile;
using testutil::readMetafile;
using testutil::Record;

namespace {

// Every kind of record the writer makes.
void drawEverything(PageDevice& d) {
  d.clearRect(0, 0, 15120, 10800, kWhite);
  d.setPen({Rgb{255, 0, 0}, 10, Dash::Solid});
  const PointF red[] = {{1000, 1000}, {5000, 1000}, {5000, 4000}};
  d.polyline(red);
  d.setPen({Rgb{0, 0, 255}, 10, Dash::Dashed});
  const PointF blue[] = {{1000, 6000}, {9000, 8000}};
  d.polyline(blue);
  d.setPen({Rgb{0, 255, 0}, 5, Dash::Solid});
  const PointF tri[] = {{8000, 1000}, {12000, 1000}, {10000, 4000}};
  d.polygon(tri, true);
  d.polygon(tri, false);
  d.ellipse(3000, 8000, 800, 500, true);
  d.ellipse(3000, 8000, 1200, 900, false);
  d.setXor(true);
  d.ellipse(12000, 8000, 500, 500, true);
  d.setXor(false);
  TextStyle st;
  st.height = 400;
  d.text(2000, 9500, "Max Overpressure (psf)", st);
  st.halign = HAlign::Centre;
  st.valign = VAlign::Middle;
  st.angle = 90;
  d.text(14000, 5000, "vertical \xc2\xb2", st);
  d.windowText(10, 10, "ignored", kBlack, kWhite, 12);
}

class Wmf : public testutil::InTempDir {};

TEST_F(Wmf, HeadersDescribeTheFileAndThePage) {
  std::string error;
  PageSetup page;  // 756 x 540 points
  auto d = openMetafile("all.wmf", page, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->size(), (SizePx{15120, 10800}));  // 1440 units per inch
  drawEverything(*d);
  ASSERT_TRUE(d->finish(error)) << error;
  d.reset();

  const Metafile m = readMetafile("all.wmf");
  ASSERT_FALSE(m.records.empty());
  EXPECT_EQ(m.key(), 0x9AC6CDD7u);
  EXPECT_EQ(m.placeable[2], 0);  // handle
  EXPECT_EQ(m.placeable[3], 0);  // left
  EXPECT_EQ(m.placeable[4], 0);  // top
  EXPECT_EQ(m.placeable[5], 15120);
  EXPECT_EQ(m.placeable[6], 10800);
  EXPECT_EQ(m.placeable[7], 1440);
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= m.placeable[size_t(i)];
  EXPECT_EQ(m.placeable[10], sum) << "checksum";

  EXPECT_EQ(m.header[0], 1);       // in memory
  EXPECT_EQ(m.header[1], 9);       // header words
  EXPECT_EQ(m.header[2], 0x0300);  // version
  EXPECT_EQ(m.sizeWords(), (m.bytes - 22) / 2);
  uint32_t largest = 0;
  for (const Record& r : m.records) largest = std::max(largest, r.words);
  EXPECT_EQ(m.maxRecord(), largest);
  EXPECT_EQ(m.records.back().function, 0) << "ends with the end record";

  // Objects: each selected one exists, each made one is deleted, and no more slots
  // are in use at once than the header declares.
  std::set<int> live;
  size_t made = 0, deleted = 0;
  for (const Record& r : m.records) {
    if (r.function == 0x02FA || r.function == 0x02FB || r.function == 0x02FC) {
      int slot = 0;
      while (live.count(slot)) ++slot;
      ASSERT_LT(slot, m.objects()) << "more objects alive than declared";
      live.insert(slot);
      ++made;
    } else if (r.function == 0x012D) {
      EXPECT_TRUE(live.count(r.params[0])) << "selects a slot that holds nothing";
    } else if (r.function == 0x01F0) {
      EXPECT_TRUE(live.erase(r.params[0])) << "deletes a slot that holds nothing";
      ++deleted;
    }
  }
  EXPECT_TRUE(live.empty()) << live.size() << " objects left undeleted";
  EXPECT_EQ(made, deleted);

  // Every record kind is there.
  for (uint16_t f : {0x02FA, 0x02FC, 0x02FB, 0x012D, 0x01F0, 0x0325, 0x0324, 0x0418, 0x041B, 0x0521,
                     0x0209, 0x012E, 0x0102, 0x020B, 0x020C, 0x0104})
    EXPECT_FALSE(m.all(f).empty()) << "no record 0x" << std::hex << f;

  // Exclusive-or is switched on and off again around the circle.
  std::vector<uint16_t> rops;
  for (const Record* r : m.all(0x0104)) rops.push_back(r->params[0]);
  EXPECT_EQ(rops, (std::vector<uint16_t>{13, 7, 13}));

  // The red polyline with its points.
  const auto lines = m.all(0x0325);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0]->params, (std::vector<uint16_t>{3, 1000, 1000, 5000, 1000, 5000, 4000}));
  // The second text, in Latin-1, vertical.
  const auto texts = m.all(0x0521);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1]->params[0], 10);  // "vertical " and the superscript two
  const auto fonts = m.all(0x02FB);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(int16_t(fonts[0]->params[0]), -400);
  EXPECT_EQ(fonts[1]->params[2], 900);  // escapement, tenths of a degree
}

TEST_F(Wmf, Wmf2svgReadsItWithTheLinesInTheirColours) {
  std::string error;
  auto d = openMetafile("map.wmf", PageSetup{}, error);
  ASSERT_TRUE(d) << error;
  drawEverything(*d);
  ASSERT_TRUE(d->finish(error)) << error;
  d.reset();
  ASSERT_TRUE(testutil::runTool("wmf2svg", "libwmf-bin", "wmf2svg -o map.svg map.wmf 2>wmf2svg.err"))
      << testutil::slurp("wmf2svg.err");
  EXPECT_EQ(testutil::slurp("wmf2svg.err"), "");
  const std::string svg = testutil::slurp("map.svg");
  // Each polyline in its pen's colour.
  const std::regex polyline("<polyline[^>]*>");
  std::map<std::string, int> colours;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), polyline); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    std::smatch c;
    if (std::regex_search(tag, c, std::regex("stroke:[ ]*([#a-zA-Z0-9]+|rgb\\([^)]*\\))"))) ++colours[c[1].str()];
  }
  std::string seen;
  for (const auto& [c, n] : colours) seen += c + " ";
  // wmf2svg names the colours that have a name.
  EXPECT_TRUE(colours.count("red") || colours.count("#ff0000")) << "colours: " << seen << "\n" << svg;
  EXPECT_TRUE(colours.count("blue") || colours.count("#0000ff")) << "colours: " << seen;
  EXPECT_EQ(colours.size(), 2u) << "colours: " << seen;
  EXPECT_NE(svg.find("Max Overpressure (psf)"), std::string::npos);
}

TEST_F(Wmf, LongPolylinesArePiecesThatJoin) {
  std::string error;
  auto d = openMetafile("long.wmf", PageSetup{}, error);
  ASSERT_TRUE(d) << error;
  std::vector<PointF> pts;
  for (int i = 0; i < 70000; ++i) pts.push_back({float(i % 15000), float(i / 15000 * 100 + (i % 7))});
  d->polyline(pts);
  // Coordinates beyond 16 bits are held at the edge, not wrapped round.
  const PointF far[] = {{-100000, 5}, {100000, 40000}};
  d->polyline(far);
  ASSERT_TRUE(d->finish(error)) << error;
  d.reset();
  const Metafile m = readMetafile("long.wmf");
  const auto lines = m.all(0x0325);
  ASSERT_EQ(lines.size(), 4u);
  std::vector<std::pair<int, int>> joined;
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    const auto& p = lines[k]->params;
    const int n = int16_t(p[0]);
    ASSERT_GT(n, 1);
    ASSERT_LE(n, 32767);
    ASSERT_EQ(p.size(), size_t(1 + 2 * n));
    for (int i = (k == 0 ? 0 : 1); i < n; ++i) joined.push_back({int16_t(p[size_t(1 + 2 * i)]), int16_t(p[size_t(2 + 2 * i)])});
  }
  ASSERT_EQ(joined.size(), pts.size());
  for (size_t i = 0; i < pts.size(); i += 997) {
    EXPECT_EQ(joined[i].first, int(pts[i].x));
    EXPECT_EQ(joined[i].second, int(pts[i].y));
  }
  EXPECT_EQ(lines[3]->params, (std::vector<uint16_t>{2, uint16_t(int16_t(-32768)), 5, 32767, 32767}));
  EXPECT_EQ(m.maxRecord(), 3u + 1 + 2 * 32767);
}

// Text is written in the Windows code page: the typographic characters of 0x80 to
// 0x9f included, "?" for what the page lacks, a stray byte as it is.
TEST_F(Wmf, TextIsInTheWindowsCodePage) {
  struct TextCase {
    std::string utf8;
    std::string bytes;
  };
  const std::vector<TextCase> cases = {
      {"Hello \xe2\x80\x94 World", "Hello \x97 World"},  // em dash
      {"\xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x93 \xe2\x82\xac" "5", "\x93q\x94 \x96 \x80" "5"},
      {"psf\xc2\xb2/Hz \xc3\xa9t\xc3\xa9", "psf\xb2/Hz \xe9t\xe9"},
      {"\xce\xb1 \xe2\x88\x9e", "? ?"},  // Greek alpha, infinity: not in the page
      {"ab\xff" "c", "ab\xff" "c"},           // not UTF-8: the byte itself
  };
  std::string error;
  auto d = openMetafile("text.wmf", PageSetup{}, error);
  ASSERT_TRUE(d) << error;
  TextStyle st;
  st.height = 300;
  for (const auto& c : cases) d->text(1000, 1000, c.utf8, st);
  ASSERT_TRUE(d->finish(error)) << error;
  d.reset();
  const Metafile m = readMetafile("text.wmf");
  const auto texts = m.all(0x0521);
  ASSERT_EQ(texts.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& p = texts[i]->params;
    std::string got;
    for (size_t k = 0; k < p[0]; ++k) got += char(k % 2 ? p[1 + k / 2] >> 8 : p[1 + k / 2] & 0xFF);
    EXPECT_EQ(got, cases[i].bytes) << i;
  }
}

// Under a clip rectangle lines and polygons are cut to it before they are written
// (however far outside the page their points lie), a clip record holds what cannot be
// cut (circles, text), shapes wholly outside are left out, a clear reaching beyond the
// rectangle is not held to it, and the whole page lifts the clip again.
TEST_F(Wmf, ClipCutsShapesToTheRectangle) {
  std::string error;
  auto d = openMetafile("clip.wmf", PageSetup{}, error);  // 15120 x 10800
  ASSERT_TRUE(d) << error;
  d->setClip(1000, 1000, 5001, 4001);
  d->clearRect(0, 0, 15120, 10800, kWhite);
  d->setPen({Rgb{255, 0, 0}, 10, Dash::Solid});
  const PointF zigzag[] = {{0, 2000}, {3000, 2000}, {3000, 6000}, {4000, 3000}, {9000, 3000}};
  d->polyline(zigzag);
  const PointF outside[] = {{6000, 6000}, {8000, 8000}};
  d->polyline(outside);
  const PointF far[] = {{-100000, 2500}, {100000, 2500}};
  d->polyline(far);
  d->setPen({Rgb{0, 0, 255}, 10, Dash::Solid});
  const PointF tri[] = {{4000, 500}, {6000, 3000}, {4000, 3000}};
  d->polygon(tri, true);
  d->ellipse(10000, 8000, 500, 500, true);  // wholly outside
  d->ellipse(1000, 1000, 300, 300, false);  // a quarter inside
  TextStyle st;
  st.height = 300;
  d->text(900, 1500, "cut by the clip", st);
  d->setClip(0, 0, 15120, 10800);
  d->polyline(outside);
  ASSERT_TRUE(d->finish(error)) << error;
  d.reset();

  const Metafile m = readMetafile("clip.wmf");
  EXPECT_TRUE(testutil::objectsHoldTogether(m));
  ASSERT_EQ(m.all(0x0416).size(), 2u) << "the clip, and again after the clear";
  EXPECT_EQ(m.all(0x0416)[0]->params, (std::vector<uint16_t>{4001, 5001, 1000, 1000}));  // bottom, right, top, left
  EXPECT_EQ(m.all(0x0127).size(), 2u);

  using Points = std::vector<std::pair<int, int>>;
  std::vector<Points> clippedLines, freeLines, clippedFills;
  int depth = 0, ellipses = 0, texts = 0;
  for (const Record& r : m.records) {
    if (r.function == 0x001E) ++depth;
    if (r.function == 0x0127) --depth;
    if (r.function == 0x041B) {
      EXPECT_EQ(depth, 0) << "the clear is held to the clip";
    }
    if (r.function == 0x0418) {
      ++ellipses;
      EXPECT_EQ(depth, 1);
    }
    if (r.function == 0x0521) {
      ++texts;
      EXPECT_EQ(depth, 1);
    }
    if (r.function == 0x0325) (depth ? clippedLines : freeLines).push_back(testutil::recordPoints(r));
    if (r.function == 0x0324) clippedFills.push_back(testutil::recordPoints(r));
  }
  EXPECT_EQ(ellipses, 1);
  EXPECT_EQ(texts, 1);
  ASSERT_GE(clippedLines.size(), 3u);
  EXPECT_EQ(clippedLines[0], (Points{{1000, 2000}, {3000, 2000}, {3000, 4001}}));
  EXPECT_EQ(clippedLines[1], (Points{{3666, 4001}, {4000, 3000}, {5001, 3000}}));
  EXPECT_EQ(clippedLines[2], (Points{{1000, 2500}, {5001, 2500}}));
  for (const Points& line : clippedLines)
    for (auto [x, y] : line) {
      EXPECT_TRUE(x >= 1000 && x <= 5001 && y >= 1000 && y <= 4001) << x << "," << y;
    }
  // The triangle's area inside the rectangle, then what of its outline is inside.
  ASSERT_EQ(clippedFills.size(), 1u);
  for (auto [x, y] : clippedFills[0]) EXPECT_TRUE(x >= 4000 && x <= 5001 && y >= 1000 && y <= 3000) << x << "," << y;
  EXPECT_GE(clippedFills[0].size(), 4u);
  EXPECT_EQ(freeLines, (std::vector<Points>{{{6000, 6000}, {8000, 8000}}}));
}

TEST_F(Wmf, LargePagesTakeCoarserUnits) {
  struct Case {
    float w, h;
    int inch;
    SizePx size;
  };
  const Case cases[] = {
      {576, 432, 1440, {11520, 8640}},  // the map's 8 x 6 inch page
      {756, 540, 1440, {15120, 10800}},
      {3000, 1000, 786, {32750, 10917}},  // 41.7 inches across
  };
  for (const Case& c : cases) {
    std::string error;
    PageSetup page;
    page.widthPt = c.w;
    page.heightPt = c.h;
    auto d = openMetafile("page.wmf", page, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->size(), c.size) << c.w << " x " << c.h;
    ASSERT_TRUE(d->finish(error)) << error;
    d.reset();
    const Metafile m = readMetafile("page.wmf");
    EXPECT_EQ(m.placeable[5], c.size.width);
    EXPECT_EQ(m.placeable[6], c.size.height);
    EXPECT_EQ(m.placeable[7], c.inch);
  }
}

TEST_F(Wmf, FailuresNameTheFile) {
  std::string error;
  EXPECT_EQ(openMetafile("no/such/dir/x.wmf", PageSetup{}, error), nullptr);
  EXPECT_NE(error.find("no/such/dir/x.wmf"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;

  // A full disk shows only when the file is written.
  error.clear();
  auto d = openMetafile("/dev/full", PageSetup{}, error);
  ASSERT_TRUE(d) << error;
  const PointF pts[] = {{0, 0}, {10, 10}};
  d->polyline(pts);
  EXPECT_FALSE(d->finish(error));
  EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
  EXPECT_NE(error.find("No space"), std::string::npos) << error;
  // Finishing twice writes nothing more and says so.
  EXPECT_FALSE(d->finish(error));
}

}  // namespace
