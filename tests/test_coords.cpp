// Conversions between footprint feet and longitude/latitude.
#include <gtest/gtest.h>

#include <cmath>

#include "results/coords.h"
#include "results/foottables.h"

namespace {

using trx::GeoOrig;

GeoOrig origin(double lat0, double lon0) {
  GeoOrig g;
  g.LAT0 = lat0;
  g.LON0 = lon0;
  g.OLAT = static_cast<float>(lat0);
  g.OLON = static_cast<float>(lon0);
  return g;
}

struct FlatCase {
  double lat0, lon0, x, y, z;
  double lat, lon;  // expected
};

TEST(FlatEarth, TableOfPoints) {
  const double F = 364566.9291440676;
  const double deg = 57.29577951308232;
  const FlatCase cases[] = {
      // The origin itself, whatever the altitude.
      {35.0, -118.0, 0.0, 0.0, 1234.5, 35.0, -118.0},
      // One degree of latitude straight north.
      {35.0, -118.0, 0.0, F, 0.0, 36.0, -118.0},
      // East: the longitude is scaled by the cosine of the point's own latitude.
      {35.0, -118.0, 100000.0, 0.0, 0.0, 35.0, -118.0 + 100000.0 / (std::cos(35.0 / deg) * F)},
      {35.0, -118.0, 100000.0, -50000.0, 0.0, 35.0 - 50000.0 / F,
       -118.0 + 100000.0 / (std::cos((35.0 - 50000.0 / F) / deg) * F)},
      // No origin in the result file: about latitude 0, longitude 0.
      {0.0, 0.0, F, F, 0.0, 1.0, 1.0 / std::cos(1.0 / deg)},
      {0.0, 0.0, -F / 2, 0.0, 0.0, 0.0, -0.5},
  };
  for (const FlatCase& c : cases) {
    const GeoOrig g = origin(c.lat0, c.lon0);
    const double xyz[3] = {c.x, c.y, c.z};
    double alt = -1, lat = -1, lon = -1;
    trx::XY2LL(g, xyz, alt, lat, lon);
    SCOPED_TRACE(testing::Message() << "x=" << c.x << " y=" << c.y);
    EXPECT_EQ(alt, c.z);
    EXPECT_NEAR(lat, c.lat, 1e-12);
    EXPECT_NEAR(lon, c.lon, 1e-12);
  }
}

TEST(FlatEarth, RoundTripReturnsThePoint) {
  const double pts[][3] = {{0, 0, 0},          {1.0e5, -5.0e4, 30.0}, {-2.5e6, 4.0e6, -12.0},
                           {7.5e5, 7.5e5, 1.0}, {-1.0e3, -1.0e3, 0.0}, {3.0e6, -3.0e6, 99.0}};
  for (const GeoOrig& g : {origin(34.9, -117.9), origin(0, 0), origin(-60.0, 170.0)}) {
    for (const auto& p : pts) {
      double alt, lat, lon, back[3];
      trx::XY2LL(g, p, alt, lat, lon);
      trx::LL2XY(g, alt, lat, lon, back);
      SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << " about " << g.LAT0);
      EXPECT_NEAR(back[0], p[0], 1e-6);
      EXPECT_NEAR(back[1], p[1], 1e-6);
      EXPECT_EQ(back[2], p[2]);
    }
  }
}

TEST(FlatEarth, DefaultsToTheResultFilesOrigin) {
  const GeoOrig saved = trx::footTables().GEOORIG;
  trx::footTables().GEOORIG = origin(40.0, -100.0);
  const double xyz[3] = {0, 364566.9291440676, 5};
  double alt, lat, lon;
  trx::XY2LL(xyz, alt, lat, lon);
  EXPECT_DOUBLE_EQ(lat, 41.0);
  EXPECT_DOUBLE_EQ(lon, -100.0);
  double back[3];
  trx::LL2XY(alt, lat, lon, back);
  EXPECT_NEAR(back[1], xyz[1], 1e-6);
  trx::footTables().GEOORIG = saved;
}

TEST(Ellipsoid, OffsetZeroGivesTheOrigin) {
  for (const auto& o : {std::pair{34.9, -117.9}, std::pair{0.0, 0.0}, std::pair{-45.0, 170.0}}) {
    double lat, lon;
    trx::FT2GEO(0.0, 0.0, o.first, o.second, lat, lon);
    // pi cancels between the way in and the way out, up to rounding.
    EXPECT_NEAR(lat, o.first, 1e-12);
    EXPECT_NEAR(lon, o.second, 1e-12);
  }
}

// References from GeographicLib 2.0 (Debian's python3-geographiclib), the direct
// geodesic problem on WGS-84 from the origin, azimuth atan2(east, north) and the
// offset's length in metres (feet / 6076.10009765625 * 1852):
//   Geodesic.WGS84.Direct(lat0, lon0, az, d)
// The local conversion is not a geodesic: it drifts by about a metre over five
// nautical miles east or west (its curvature term), so 2e-5 degrees (about 2 m).
struct GeoRef {
  double lat0, lon0, xft, yft, lat, lon;
};

TEST(Ellipsoid, AgreesWithAGeodesicNearTheOrigin) {
  const GeoRef refs[] = {
      {34.9, -117.9, 18228.3, 24304.4, 34.966759999, -117.839162390},
      {34.9, -117.9, -30380.5, 0.0, 34.899957777, -118.001313882},
      {34.9, -117.9, 0.0, -60761.0, 34.733058735, -117.900000000},
      {0.0, 10.0, 12152.2, 12152.2, 0.033497843, 10.033273601},
      {-45.0, 170.0, -3000.0, 8000.0, -44.978057795, 169.988407227},
  };
  for (const GeoRef& r : refs) {
    double lat, lon;
    trx::FT2GEO(r.xft, r.yft, r.lat0, r.lon0, lat, lon);
    SCOPED_TRACE(testing::Message() << r.xft << "," << r.yft << " about " << r.lat0);
    EXPECT_NEAR(lat, r.lat, 2e-5);
    EXPECT_NEAR(lon, r.lon, 2e-5);
  }
}

TEST(Ellipsoid, AtTheEquatorTheRadiiAreTheSemiAxes) {
  // N = a and M = b^2/a there, so one metre north is 1/M radians of latitude and one
  // metre east 1/N radians of longitude, with no curvature term.
  const double a = std::sqrt(trx::WGS_A2);
  const double M = trx::WGS_B2 / a;
  double lat, lon;
  const double ft1000m = 1000.0 / trx::MPERNM * trx::GEOFTPERNM;
  trx::FT2GEO(0.0, ft1000m, 0.0, 0.0, lat, lon);
  EXPECT_NEAR(lat, 1000.0 / M / trx::PI_SINGLE * 180.0, 1e-13);
  EXPECT_NEAR(lon, 0.0, 1e-15);
  trx::FT2GEO(ft1000m, 0.0, 0.0, 0.0, lat, lon);
  EXPECT_NEAR(lat, 0.0, 1e-15);
  EXPECT_NEAR(lon, 1000.0 / a / trx::PI_SINGLE * 180.0, 1e-13);
}

TEST(Ellipsoid, EastOffsetIsPulledSouthByTheArcTangentTerm) {
  // Away from the equator an east offset moves the latitude by -xm^2 atan(phi0)/(2N).
  const double lat0 = 60.0;
  const double phi0 = lat0 * trx::PI_SINGLE / 180.0;
  const double s = std::sin(phi0), c = std::cos(phi0);
  const double N = trx::WGS_A2 / std::sqrt(trx::WGS_A2 * c * c + trx::WGS_B2 * s * s);
  const double M = N * N * N * trx::WGS_B2 / trx::WGS_A4;
  const double xm = 20000.0;
  double lat, lon;
  trx::FT2GEO(xm / trx::MPERNM * trx::GEOFTPERNM, 0.0, lat0, 0.0, lat, lon);
  const double yc = -xm * xm * std::atan(phi0) * 0.5 / N;
  EXPECT_NEAR(lat, (phi0 + yc / M) / trx::PI_SINGLE * 180.0, 1e-12);
  EXPECT_NEAR(lon, xm / (N * c - yc * s) / trx::PI_SINGLE * 180.0, 1e-12);
}

TEST(Ellipsoid, InverseReturnsTheFeetWithinSinglePrecision) {
  const double offs[][2] = {{0, 0}, {18228.3, 24304.4}, {-30380.5, 0}, {0, -60761}, {50000, -50000}};
  for (const auto& o : {std::pair{34.9, -117.9}, std::pair{0.0, 10.0}, std::pair{-45.0, 170.0}}) {
    for (const auto& p : offs) {
      double lat, lon;
      trx::FT2GEO(p[0], p[1], o.first, o.second, lat, lon);
      float x = -1, y = -1;
      trx::GEO2FT(static_cast<float>(lat), static_cast<float>(lon), static_cast<float>(o.first),
                  static_cast<float>(o.second), x, y);
      SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << " about " << o.first);
      // A single-precision degree near 170 carries about 1e-5 degrees: a few feet.
      EXPECT_NEAR(x, p[0], 8.0);
      EXPECT_NEAR(y, p[1], 8.0);
    }
  }
}

}  // namespace
