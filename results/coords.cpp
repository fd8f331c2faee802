#include "results/coords.h"

#include <cmath>

namespace trx {

void XY2LL(const GeoOrig& org, const double XYZ[3], double& ALT, double& LAT, double& LON) {
  ALT = XYZ[2];
  LAT = XYZ[1] / FTPERDEG + org.LAT0;
  // The longitude scale is the cosine of the point's own latitude, just computed,
  // so that LL2XY (which uses the same latitude) undoes this exactly.
  LON = XYZ[0] / (std::cos(LAT / DEGPERRAD) * FTPERDEG) + org.LON0;
}

void XY2LL(const double XYZ[3], double& ALT, double& LAT, double& LON) {
  XY2LL(footTables().GEOORIG, XYZ, ALT, LAT, LON);
}

void LL2XY(const GeoOrig& org, const double& ALT, const double& LAT, const double& LON,
           double XYZ[3]) {
  XYZ[0] = (LON - org.LON0) * FTPERDEG * std::cos(LAT / DEGPERRAD);
  XYZ[1] = (LAT - org.LAT0) * FTPERDEG;
  XYZ[2] = ALT;
}

void LL2XY(const double& ALT, const double& LAT, const double& LON, double XYZ[3]) {
  LL2XY(footTables().GEOORIG, ALT, LAT, LON, XYZ);
}

FeetToGeo::FeetToGeo(double ORGLAT, double ORGLON) {
  phi0_ = ORGLAT * PI_SINGLE / 180.0;
  lam0_ = ORGLON * PI_SINGLE / 180.0;
  s_ = std::sin(phi0_);
  c_ = std::cos(phi0_);
  N_ = WGS_A2 / std::sqrt(WGS_A2 * c_ * c_ + WGS_B2 * s_ * s_);
  M_ = N_ * N_ * N_ * WGS_B2 / WGS_A4;
  // The arc tangent of the origin latitude (not its tangent) is what the grid files
  // have always been written with; keeping it keeps their positions where they were.
  atanPhi0_ = std::atan(phi0_);
}

void FeetToGeo::operator()(double XFT, double YFT, double& GLAT, double& GLON) const {
  const double xm = XFT / GEOFTPERNM * MPERNM;
  const double ym = YFT / GEOFTPERNM * MPERNM;
  const double yc = ym - xm * xm * atanPhi0_ * 0.5 / N_;
  const double phi = phi0_ + yc / M_;
  const double lam = lam0_ + xm / (N_ * c_ - yc * s_);
  GLAT = phi / PI_SINGLE * 180.0;
  GLON = lam / PI_SINGLE * 180.0;
}

void FT2GEO(const double& XFT, const double& YFT, const double& ORGLAT, const double& ORGLON,
            double& GLAT, double& GLON) {
  FeetToGeo(ORGLAT, ORGLON)(XFT, YFT, GLAT, GLON);
}

void GEO2FT(const float& GLAT, const float& GLON, const float& ORGLAT, const float& ORGLON,
            float& XFT, float& YFT) {
  constexpr float pi = static_cast<float>(PI_SINGLE);
  constexpr float a2 = static_cast<float>(WGS_A2), b2 = static_cast<float>(WGS_B2);
  constexpr float a4 = static_cast<float>(WGS_A4);
  constexpr float ftpernm = static_cast<float>(GEOFTPERNM), mpernm = static_cast<float>(MPERNM);
  const float phi0 = ORGLAT * pi / 180.0f;
  const float lam0 = ORGLON * pi / 180.0f;
  const float s = std::sin(phi0), c = std::cos(phi0);
  const float N = a2 / std::sqrt(a2 * c * c + b2 * s * s);
  const float M = N * N * N * b2 / a4;
  const float yc = M * (GLAT * pi / 180.0f - phi0);
  const float xm = (N * c - s * yc) * (GLON * pi / 180.0f - lam0);
  XFT = xm / mpernm * ftpernm;
  YFT = (yc + xm * xm * std::atan(phi0) * 0.5f / N) / mpernm * ftpernm;
}

}  // namespace trx
