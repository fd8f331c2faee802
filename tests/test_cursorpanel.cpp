// The cursor panel's lines, record choice and emission disc, built from small tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapview/cursorpanel.h"
#include "mapview/metricsetup.h"
#include "mapview/sigindex.h"
#include "platform/kit/kit.h"
#include "results/coords.h"
#include "results/foottables.h"
#include "results/rayclass.h"

namespace {

using trx::PanelFill;

// Two rows of four points: point (c, r) at x = 1000 (c - 1), y = 1000 (r - 1).
// Row 1: carpet 12.5 psf, none 0.5, fill (16) 1.0, carpet (17) masked.
// Row 2: post-focus (19) 1500 (above the cut), focus 0.03125, post-focus 1.5, class 5.
// Index records emitted at 5, 15 and 25 s; the rows at 10 and 20 s.
class CursorPanel : public ::testing::Test {
 protected:
  static inline std::unique_ptr<trx::FootTables> ft;
  static inline std::unique_ptr<trx::SigIdx> idx;
  std::vector<trx::RowSpan> spans{{1, 4}, {1, 4}};
  trx::CursorState st;
  trx::CursorInputs in;

  static void SetUpTestSuite() {
    ft = std::make_unique<trx::FootTables>();
    idx = std::make_unique<trx::SigIdx>();
  }
  static void TearDownTestSuite() {
    ft.reset();
    idx.reset();
  }
  void SetUp() override {
    trx::FootTables& t = *ft;
    t.TRAJPTS.NTRAJ = 2;
    t.TRAJPTS.TTRAJ[0] = 10.0f;
    t.TRAJPTS.TTRAJ[1] = 20.0f;
    const int cls[2][4] = {{1, 0, 16, 17}, {19, 2, 3, 5}};
    const float val[2][4] = {{12.5f, 0.5f, 1.0f, 1.0e38f}, {1500.0f, 0.03125f, 1.5f, 2.0f}};
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= 4; ++c) {
        t.FOOTXY.XGRID(c, r) = 1000.0f * static_cast<float>(c - 1);
        t.FOOTXY.YGRID(c, r) = 1000.0f * static_cast<float>(r - 1);
        t.FOOTXY.ZGRID(c, r) = 123.4f;
        t.FOOTXY.TGRID(c, r) = 30.25f + static_cast<float>(c);
        t.FOOTXY.PHIGRID(c, r) = 45.5f;
        t.FOOTXY.RAYGRID(c, r) = trx::rayWord(7, cls[r - 1][c - 1]);
        t.METGRID[0](c, r) = val[r - 1][c - 1];
      }
    t.GEOORIG.LAT0 = 34.9;
    t.GEOORIG.LON0 = -117.9;
    trx::SigIdx& x = *idx;
    x.NSIGREC = 3;
    const float tac[3] = {5, 15, 25};
    for (int n = 0; n < 3; ++n) {
      x.IDXTAC[n] = tac[n];
      x.IDXMACH[n] = 1.4f + 0.1f * static_cast<float>(n);
      x.IDXAC[n][0] = -20000.0f * static_cast<float>(n + 1);
      x.IDXAC[n][1] = 5000.5f;
      x.IDXAC[n][2] = 45000.0f;
    }
    in.ft = ft.get();
    in.spans = spans.data();
    in.idx = idx.get();
    in.metunit = " psf ";
    geographic(false);
  }
  void geographic(bool on) {
    in.geook = on;
    in.rowstep = on ? 300 : 330;
    in.georows = on ? 3 : 0;
  }
  PanelFill fill(float gx, float gy, int mods = 0) {
    PanelFill f;
    trx::buildCursorPanel(in, gx, gy, mods, st, f);
    return f;
  }
  // "y text" for each line, in the order written.
  static std::vector<std::string> lines(const PanelFill& f) {
    std::vector<std::string> v;
    for (int i = 0; i < f.nline; ++i) v.push_back(std::to_string(f.line[i].y) + " [" + f.line[i].text + "]");
    return v;
  }
  static std::string lineAt(const PanelFill& f, int y) {
    for (int i = 0; i < f.nline; ++i)
      if (f.line[i].y == y) return f.line[i].text;
    return "(no line)";
  }
};

TEST_F(CursorPanel, CarpetPointWithoutGeographicData) {
  const PanelFill f = fill(20.0f, -30.5f);
  EXPECT_EQ(lines(f), (std::vector<std::string>{
                          "4950 [xg =        20.0   ]",
                          "5280 [yg =       -30.5   ]",
                          "6930 [tac =       10.00  ]",
                          "7260 [phi =     45.50    ]",
                          "7590 [xac =  -40000.0    ]",
                          "7920 [yac =    5000.5    ]",
                          "8250 [zac =   45000.0    ]",
                          "8580 [M   =   1.50000    ]",
                          "5940 [psf =     12.50 carp          ]",
                          "6270 [Tg =     31.250 sec           ]",
                      }));
  EXPECT_EQ(f.nbeforeMarker, 8);
  EXPECT_EQ(st.CURROW, 1);
  EXPECT_EQ(st.CURCOL, 1);
  EXPECT_TRUE(st.CURIN);
  EXPECT_EQ(st.ICASE, 2);  // the first record emitted at or after the row's 10 s
}

TEST_F(CursorPanel, CarpetPointWithGeographicData) {
  geographic(true);
  const PanelFill f = fill(0.0f, 0.0f);
  EXPECT_EQ(lines(f), (std::vector<std::string>{
                          "4500 [xg =         0.0   ]",
                          "4800 [yg =         0.0   ]",
                          "5100 [Lon= -117.900000   ]",
                          "5400 [Lat=   34.900000   ]",
                          "5700 [zg =       123.4   ]",
                          "7200 [tac =       10.00  ]",
                          "7500 [phi =     45.50    ]",
                          "7800 [xac =  -40000.0    ]",
                          "8100 [yac =    5000.5    ]",
                          "8400 [zac =   45000.0    ]",
                          "8700 [M   =   1.50000    ]",
                          "6300 [psf =     12.50 carp          ]",
                          "6600 [Tg =     31.250 sec           ]",
                      }));
  EXPECT_EQ(st.CURZG, 123.4f);
  // Elsewhere the latitude and longitude are those of the flat-earth conversion.
  fill(1500.0f, 364566.9f);
  double alt, lat, lon;
  const double xyz[3] = {1500.0, static_cast<double>(364566.9f), 0.0};
  trx::XY2LL(ft->GEOORIG, xyz, alt, lat, lon);
  EXPECT_EQ(st.CURLAT, lat);
  EXPECT_EQ(st.CURLON, lon);
}

TEST_F(CursorPanel, ValueAndArrivalLinesByClassAndValue) {
  struct Case {
    float gx, gy;
    const char* value;
    const char* arrival;
  };
  const Case cases[] = {
      {1000, 0, "psf =    0.5000 none          ", "Tg =    (N/A)                 "},
      {2000, 0, "psf =    1.0000 fill          ", "Tg =     33.250 sec           "},
      {3000, 0, "psf =    0.0000 carp          ", "Tg =     34.250 sec           "},  // masked: 0
      {0, 1000, "psf =    0.0000 post          ", "Tg =     31.250 sec           "},  // above 1000: 0
      {1000, 1000, "psf =    0.0313 foc           ", "Tg =     32.250 sec           "},
      {2000, 1000, "psf =      1.50 post          ", "Tg =     33.250 sec           "},
      {3000, 1000, "psf =      2.00               ", "Tg =     34.250 sec           "},  // class 5: no name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gx << "," << c.gy);
    const PanelFill f = fill(c.gx, c.gy);
    EXPECT_EQ(lineAt(f, 18 * 330), c.value);
    EXPECT_EQ(lineAt(f, 19 * 330), c.arrival);
  }
  // Rows 17 and 20 stay empty without geographic data; no "zg =" line.
  const PanelFill f = fill(0, 0);
  EXPECT_EQ(lineAt(f, 17 * 330), "(no line)");
  EXPECT_EQ(lineAt(f, 20 * 330), "(no line)");
  for (int i = 0; i < f.nline; ++i) EXPECT_NE(f.line[i].text.rfind("zg", 0), 0u);
}

TEST_F(CursorPanel, UnitTextOfEachMetric) {
  const char* units[] = {" psf ", " dBC ", " dB  ", " PLdB", " dBA ", " dBE "};
  const char* expect[] = {"psf =", "dBC =", "dB =", "PLdB =", "dBA =", "dBE ="};
  for (int k = 0; k < 6; ++k) {
    in.metunit = units[k];
    EXPECT_EQ(lineAt(fill(0, 0), 18 * 330), std::string(expect[k]) + "     12.50 carp" +
                                                std::string(30 - 15 - std::string(expect[k]).size(), ' '));
  }
}

TEST_F(CursorPanel, RecordChoiceFollowsTheRowTime) {
  fill(0, 1000);
  EXPECT_EQ(st.ICASE, 3);  // row 2 at 20 s: record 3 at 25 s
  fill(0, 0);
  EXPECT_EQ(st.ICASE, 2);
  // A row after every record keeps the record shown before...
  ft->TRAJPTS.TTRAJ[1] = 99.0f;
  fill(0, 1000);
  EXPECT_EQ(st.ICASE, 2);
  // ... and at the start (ICASE 0) that is record 1.
  st = trx::CursorState{};
  const PanelFill f = fill(0, 1000);
  EXPECT_EQ(st.ICASE, 1);
  EXPECT_EQ(lineAt(f, 23 * 330), "xac =  -20000.0    ");
  // A record number left out of range (by key R or the point display) is limited.
  st.ICASE = 50;
  fill(0, 1000);
  EXPECT_EQ(st.ICASE, 3);
}

TEST_F(CursorPanel, WithoutSignatureIndexTheEmissionLinesShowZero) {
  idx->NSIGREC = 0;
  const PanelFill f = fill(0, 0, kit::ModCtrl);
  EXPECT_EQ(lineAt(f, 23 * 330), "xac =       0.0    ");
  EXPECT_EQ(lineAt(f, 24 * 330), "yac =       0.0    ");
  EXPECT_EQ(lineAt(f, 25 * 330), "zac =       0.0    ");
  EXPECT_EQ(lineAt(f, 26 * 330), "M   =   0.00000    ");
  EXPECT_EQ(lineAt(f, 21 * 330), "tac =       10.00  ");
  EXPECT_FALSE(f.emit.draw);  // no aircraft position to mark
  EXPECT_FALSE(st.EMITON);
}

TEST_F(CursorPanel, NoFootprintPointLeavesThePointLinesBlank) {
  for (int ntraj : {0, 2}) {
    SCOPED_TRACE(ntraj);
    ft->TRAJPTS.NTRAJ = ntraj;
    st = trx::CursorState{};
    st.ICASE = 3;
    geographic(true);
    // With rows, a position beyond the search's reach finds no point either.
    const PanelFill f = fill(2.0e8f, 0.0f);
    EXPECT_EQ(st.CURROW, 0);
    EXPECT_EQ(st.CURCOL, 0);
    EXPECT_EQ(lineAt(f, 15 * 300), "xg = 200000000.0   ");
    EXPECT_EQ(lineAt(f, 19 * 300), std::string(19, ' '));  // zg
    EXPECT_EQ(lineAt(f, 24 * 300), std::string(19, ' '));  // tac
    EXPECT_EQ(lineAt(f, 25 * 300), std::string(19, ' '));  // phi
    EXPECT_EQ(lineAt(f, 21 * 300), std::string(30, ' '));  // value
    EXPECT_EQ(lineAt(f, 22 * 300), std::string(30, ' '));  // arrival time
    EXPECT_EQ(lineAt(f, 26 * 300), "xac =  -60000.0    ");  // the record shown before
    EXPECT_EQ(st.ICASE, 3);
  }
}

TEST_F(CursorPanel, EmissionDiscByTheModifierWord) {
  // Ctrl alone: the disc goes to the record's aircraft position.
  PanelFill f = fill(0, 0, kit::ModCtrl);
  EXPECT_FALSE(f.emit.erase);
  ASSERT_TRUE(f.emit.draw);
  EXPECT_EQ(f.emit.to, (std::array<float, 2>{-40000.0f, 5000.5f}));
  EXPECT_TRUE(st.EMITON);
  // Ctrl on another row: the old disc goes, the new one comes.
  f = fill(0, 1000, kit::ModCtrl);
  EXPECT_TRUE(f.emit.erase);
  EXPECT_EQ(f.emit.from, (std::array<float, 2>{-40000.0f, 5000.5f}));
  EXPECT_TRUE(f.emit.draw);
  EXPECT_EQ(f.emit.to, (std::array<float, 2>{-60000.0f, 5000.5f}));
  // Ctrl with the left button, Shift alone, a button alone: the disc stays.
  using kit::ModCtrl, kit::ModShift, kit::ModLeft, kit::ModRight;
  const int others[] = {ModCtrl | ModLeft, ModShift, ModLeft, ModRight, ModCtrl | ModShift};
  for (int mods : others) {
    f = fill(0, 0, mods);
    EXPECT_FALSE(f.emit.erase || f.emit.draw) << mods;
    EXPECT_TRUE(st.EMITON);
    EXPECT_EQ(st.EMITXY, (std::array<float, 2>{-60000.0f, 5000.5f}));
  }
  // No modifier: removed, once.
  f = fill(0, 0, 0);
  EXPECT_TRUE(f.emit.erase);
  EXPECT_FALSE(f.emit.draw);
  EXPECT_EQ(f.emit.from, (std::array<float, 2>{-60000.0f, 5000.5f}));
  EXPECT_FALSE(st.EMITON);
  f = fill(0, 0, 0);
  EXPECT_FALSE(f.emit.erase || f.emit.draw);
}

TEST_F(CursorPanel, MapPassClearsTheDisc) {
  trx::CursorState& shared = trx::cursorState();
  shared = trx::CursorState{};
  PanelFill f;
  trx::buildCursorPanel(in, 0, 0, kit::ModCtrl, shared, f);
  ASSERT_TRUE(shared.EMITON);
  // The pass cleared the area: nothing left to remove, so Ctrl only draws...
  trx::cursorMarkerCleared();
  trx::buildCursorPanel(in, 0, 1000, kit::ModCtrl, shared, f);
  EXPECT_FALSE(f.emit.erase);
  EXPECT_TRUE(f.emit.draw);
  // ... and a move without Ctrl after a pass removes nothing.
  trx::cursorMarkerCleared();
  trx::buildCursorPanel(in, 0, 0, 0, shared, f);
  EXPECT_FALSE(f.emit.erase || f.emit.draw);
  shared = trx::CursorState{};
}

TEST_F(CursorPanel, SearchUsesTheRowSpans) {
  spans[0] = {2, 1};  // row 1 empty
  spans[1] = {3, 4};
  fill(0, 0);
  EXPECT_EQ(st.CURROW, 2);
  EXPECT_EQ(st.CURCOL, 3);
}

}  // namespace
