// Turbulence envelope of a pressure signature: for every sample a half-width E, so
// that the signature can be drawn between P - E and P + E. Each rising part of the
// signature widens the envelope of all later samples through a kernel growing with
// the 5/12 power of the elapsed time, scaled by a rise time taken from the peak
// overpressure and the steepest slope and by the turbulence strength (1.0 strong,
// 0.5 moderate). The raw envelope is smoothed once with a 1-2-1 filter.
#pragma once
#include <span>

namespace trx {

// TSIG in milliseconds (ascending), PSIG in psf, NSAMP samples. The bounds go to PLOW
// and PHIGH. Where the envelope is not defined (fewer than 3 samples, first and last
// times equal, no rising slope, or a rise time that is not positive) it is taken as
// zero: both bounds equal the signature. Arrays shorter than NSAMP are refused
// (std::length_error).
void TURBENV(std::span<const float> TSIG, std::span<const float> PSIG, std::span<float> PLOW,
             std::span<float> PHIGH, int NSAMP, float TFACTOR);

// DST(i) = 0.25 (SRC(i-1) + SRC(i+1)) + 0.5 SRC(i) for i = 2..N-1; both ends repeat
// their smoothed neighbour. N >= 3 and both arrays hold N values, else std::length_error.
void SMOOTH3(std::span<const float> SRC, std::span<float> DST, int NSAMP);

}  // namespace trx
