// The three signature files of a case, read by record number: the signature index
// (.ind), the signatures (.sig) and the ray directions (.ens). Record i of each
// belongs to the same stored signature i. The main routine opens them for the run on
// channels 8, 9 and 10 as direct-access files; a record the file does not hold whole
// ends the program with the input/output error box.
#pragma once
#include <cstdint>

#include "trxfoot.h"

namespace trx {

constexpr int IND_RECBYTES = 60;    // fifteen 4-byte words
constexpr int SIG_RECBYTES = 1624;  // 406 4-byte words
constexpr int ENS_RECBYTES = 12;    // three 4-byte words

// One signature index record. Words 8 to 15 (ground x, y, arrival time and the five
// levels) are the point boom's "level record".
struct SigIndexRecord {
  float tac = 0;         // emission time (s)
  float mach = 0;        // Mach number
  float ac[3] = {};      // aircraft x, y, z (ft)
  float phi = 0;         // ray azimuth (deg)
  int32_t type = 0;      // boom type 1..7
  float gx = 0, gy = 0;  // ground x, y (ft)
  float tg = 0;          // ground arrival time (s)
  // Maximum overpressure (psf), flat-, A- and C-weighted sound exposure levels (dB),
  // perceived loudness (PLdB): words 11 to 15.
  float lev[5] = {};
};

// One stored signature: 200 sample times (s, ascending) and overpressures (psf);
// the last six words are read with the record and not used.
struct SignatureRecord {
  float t[SIGPTS] = {};
  float p[SIGPTS] = {};
  int32_t word401 = 0;
  int32_t tail[5] = {};
};

// Direction cosines of the ray at the ground.
struct RayDirRecord {
  float d[3] = {};
};

// Record `recno` (1-based) of each file.
void readIndexRecord(int64_t recno, SigIndexRecord& rec);
void readSignatureRecord(int64_t recno, SignatureRecord& rec);
void readRayDirRecord(int64_t recno, RayDirRecord& rec);

}  // namespace trx
