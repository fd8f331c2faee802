// The point display's axis rules, as pure functions: the time axis (stage X), the
// overpressure axis (stage Y), the spectra and their axis (stage L), all in single
// precision. The display hands the results to the graph routines.
#pragma once
#include <array>

#include "pointboom/pointdata.h"

namespace trx {

// Tick steps of the time axis, as multiples of a power of ten.
constexpr std::array<float, 8> TICKSTEP = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 5.0f, 8.0f, 10.0f};

struct TimeAxis {
  bool hasSpan = false;  // false: no time span (D not a finite positive number, or an
                         // axis that would end beyond the single-precision range); the
                         // display ends with "There ain't no boom there"
  float D = 0, p = 0, r = 0;
  int k = 0;             // index 1..8 into TICKSTEP
  float step = 0;
  float x0 = 0, x1 = 0;  // the axis runs from x0 to x1 = x0 + 8 steps
  std::array<float, PBXTICKS> PBXTICK{};
  float esdFloor = 0, rssFloor = 0;  // lower-limit factors of the spectra
};

// Stage X over the drawn samples 1..PBNG of the times (milliseconds).
TimeAxis timeAxis(const PbSig& sig, const PointDisplayState& st);

struct PressureAxis {
  float v = 0, p = 0, q = 0;
  int m = 0;
  float step = 0;
  float ymin = 0, ymax = 0;  // -3 steps and 3 steps
  std::array<float, PBYTICKS> PBYTICK{};
};

// Stage Y for the larger peak magnitude A = max(|Pmax|, |Pmin|). A signature with
// A = 0 (or v not a finite positive number) gets the smallest step of the rule's
// range, 1e-6 psf, so the axis stays a proper one. A step whose axis would reach
// beyond the single-precision range is cut to the largest one that does not: the axis
// then runs from the lowest to the highest number and still holds every sample.
PressureAxis pressureAxis(float A, float PBYFAC);

struct SpectrumAxis {
  float M = 0;  // the spectrum's maximum
  int E = 0;
  float ymin = 0, ymax = 0;
  static constexpr float xmin = 2.0f, xmax = 2000.0f;
};

// Stage L's spectrum axis for the maximum M of the spectrum shown. A maximum that is not
// a finite positive number gives the axis of a maximum just below 1 (ymax = 1); one
// above 1e38, whose power of ten single precision does not hold, an axis up to the
// largest number. A lower limit that would not be a positive normal number below ymax
// falls back to that of PBDYN = 1.
SpectrumAxis spectrumAxis(float M, bool residual, float PBDYN);

// Highest frequency handed to SIGSPEC, in kHz: the signature's times are in
// milliseconds, so SIGSPEC works in kilohertz. 4 kHz samples every 0.125 ms and
// puts the top of the display's axis (2 kHz) at half the resampled band.
constexpr float PBFMAXKHZ = 4.0f;

// The FMAX (kHz) for a signature spanning spanMs milliseconds: PBFMAXKHZ, lowered for
// a signature so long that its resampling would not fit NSMAX points (more than about
// 8 s), so that the spectrum never stops the program.
float spectrumFmax(float spanMs);

// Both spectra of the signature (all PBNPTS samples, times in milliseconds) into
// PBSPEC, with frequencies in Hz, the energy spectral density in psf^2 s/Hz and the
// residual shock spectrum in psf, the maxima at PBNSPEC + 3.
void pointSpectra(const PbSig& sig, PbSpec& spec);

// The maximum of the spectrum shown in a spectrum mode (ESD in "spec ", RSS in "specr").
float spectrumMaximum(const PbSpec& spec, bool residual);

}  // namespace trx
