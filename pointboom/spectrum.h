// Energy spectral density and residual shock spectrum of a pressure signature: the
// signature is resampled on an even time step, padded with zeros to a power of two
// and transformed. All in single precision. Results are in the units the times
// imply: with times in seconds, frequencies in hertz, ESD in psf^2 s/Hz, RSS in psf.
#pragma once
#include <complex>
#include <span>

#include "trxfoot.h"

namespace trx {

// Exit status of the program when a signature needs more resampled points than the
// transform can hold (NSMAX). It is a failure, so the status is not 0.
constexpr int SPECT1_TOO_MANY_STATUS = 40;

// Room the result arrays of SIGSPEC need: NSMAX / 2 lines and the two maxima after them.
constexpr int SPECLINES_ROOM = NSMAX / 2 + 3;

// Both spectra of the signature T(1..N) (ascending), P(1..N), N >= 1, resampled at
// the time step 0.5 / FMAX. Lines 1..NLINES (line 1 is frequency 0, spacing
// FMAX / NLINES) go to FREQ, ESD and RSS; the largest ESD and RSS values (from a start
// of 0) go to ESD and RSS at line NLINES + 3. The result arrays need SPECLINES_ROOM
// entries. More than NSMAX resampled points end the program (status
// SPECT1_TOO_MANY_STATUS) after a message on standard output.
void SIGSPEC(std::span<const float> T, std::span<const float> P, int N, std::span<float> ESD,
             std::span<float> RSS, std::span<float> FREQ, int& NLINES, float FMAX);

// The one-sided energy spectrum (not yet per unit frequency) of P(1..N) at times
// T(1..N), in WORK (at least NSMAX entries) as the transform's work array. WORK and
// ESD must also hold the transform (the power of two at or above the resampled
// points) and its lines; arrays too short for either are refused (std::length_error).
void SPECT1(std::span<const float> P, std::span<const float> T, int N, float FMAX,
            std::span<float> ESD, int& NLINES, std::span<std::complex<float>> WORK, int NSMAX);

// Forward radix-2 transform in place of W(1..MFFT), MFFT = 2^KFFT, divided by MFFT:
// W(k) = 1/MFFT sum_n w(n) exp(-2 pi i (k-1)(n-1) / MFFT).
void FFTC(std::span<std::complex<float>> W, int KFFT, int MFFT);

}  // namespace trx
