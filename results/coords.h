// Conversions between the footprint's flat frame (feet: x east, y north, z up) and
// longitude/latitude. Two pairs with different uses and different precisions:
//  - XY2LL / LL2XY: a flat-earth scaling about the result file's origin (GEOORIG's
//    double LAT0, LON0), in double precision; the cursor panel, the overlay origin,
//    key L and the point display use them.
//  - FT2GEO / GEO2FT: a local conversion on the WGS-84 ellipsoid about an origin the
//    caller gives; the grid files use FT2GEO. GEO2FT is its inverse, worked in
//    single precision.
// None of them keeps state (FeetToGeo keeps only its origin).
#pragma once

#include "results/foottables.h"

namespace trx {

// Flat-earth pair: feet per degree of latitude, and degrees per radian.
constexpr double FTPERDEG = 364566.9291440676;
constexpr double DEGPERRAD = 57.29577951308232;

// Ellipsoid pair: the squares of the WGS-84 semi-axes (m^2), a^4 (m^4), pi as the
// single-precision value the grid files were always written with, feet and metres
// per nautical mile.
constexpr double WGS_A2 = 40680631590769.0;
constexpr double WGS_B2 = 40408302346256.25;
constexpr double WGS_A4 = 1.6549137866238727e27;
constexpr double PI_SINGLE = 3.1415927410125732;
// Feet per nautical mile of the coordinate conversions: 6076.1 held in single
// precision. The map's scale bar measures with 6076.15 (SCALEBARFTPERNM); each is what
// its own output has always been made with, so neither may be "fixed" into the other.
constexpr double GEOFTPERNM = 6076.10009765625;
constexpr double MPERNM = 1852.0;

// Footprint feet to altitude, latitude and longitude about GEOORIG.
void XY2LL(const double XYZ[3], double& ALT, double& LAT, double& LON);
void XY2LL(const GeoOrig& org, const double XYZ[3], double& ALT, double& LAT, double& LON);

// Altitude, latitude and longitude to footprint feet about GEOORIG.
void LL2XY(const double& ALT, const double& LAT, const double& LON, double XYZ[3]);
void LL2XY(const GeoOrig& org, const double& ALT, const double& LAT, const double& LON,
           double XYZ[3]);

// East and north offsets in feet about (ORGLAT, ORGLON) to latitude and longitude.
void FT2GEO(const double& XFT, const double& YFT, const double& ORGLAT, const double& ORGLON,
            double& GLAT, double& GLON);

// FT2GEO for many points about one origin: the terms of the origin are worked out
// once, and each point gives exactly what FT2GEO gives (which is this, for one point).
class FeetToGeo {
 public:
  FeetToGeo(double ORGLAT, double ORGLON);
  void operator()(double XFT, double YFT, double& GLAT, double& GLON) const;

 private:
  double phi0_, lam0_, s_, c_, N_, M_, atanPhi0_;
};

// The inverse of FT2GEO, in single precision.
void GEO2FT(const float& GLAT, const float& GLON, const float& ORGLAT, const float& ORGLON,
            float& XFT, float& YFT);

}  // namespace trx
