/*
 * Decodes the three direct-access signature files one record at a time. Each reader pulls a
 * fixed-size byte record from its channel into a local buffer and unpacks it as little-endian
 * 32-bit words into the caller's struct. A field's place is its word offset, for example word 6 of
 * an index record as the integer type.
 */
#include "pointboom/sigfiles.h"

#include <cstring>

#include "platform/runtime/channels.h"

namespace trx {

namespace {

// The files are little-endian whatever the machine; decode word by word.
uint32_t word(const unsigned char* b, int k) {
  // Word k starts at byte 4k, and its first byte is the least significant.
  const unsigned char* p = b + 4 * k;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
float realWord(const unsigned char* b, int k) {
  const uint32_t u = word(b, k);
  float f;
  // memcpy carries the bits into a float without breaking the aliasing rules.
  std::memcpy(&f, &u, sizeof f);
  return f;
}
int32_t intWord(const unsigned char* b, int k) {
  const uint32_t u = word(b, k);
  int32_t i;
  std::memcpy(&i, &u, sizeof i);
  return i;
}

}  // namespace

void readIndexRecord(int64_t recno, SigIndexRecord& rec) {
  unsigned char b[IND_RECBYTES];
  rt::readRecord(CH_SIGIND, recno, b, sizeof b);
  rec.tac = realWord(b, 0);
  rec.mach = realWord(b, 1);
  for (int k = 0; k < 3; ++k) rec.ac[k] = realWord(b, 2 + k);
  rec.phi = realWord(b, 5);
  rec.type = intWord(b, 6);
  rec.gx = realWord(b, 7);
  rec.gy = realWord(b, 8);
  rec.tg = realWord(b, 9);
  for (int k = 0; k < 5; ++k) rec.lev[k] = realWord(b, 10 + k);
}

void readSignatureRecord(int64_t recno, SignatureRecord& rec) {
  unsigned char b[SIG_RECBYTES];
  rt::readRecord(CH_SIGSIG, recno, b, sizeof b);
  for (int k = 0; k < SIGPTS; ++k) {
    rec.t[k] = realWord(b, k);
    // Times fill the first SIGPTS words and pressures the next SIGPTS.
    rec.p[k] = realWord(b, SIGPTS + k);
  }
  rec.word401 = intWord(b, 2 * SIGPTS);
  for (int k = 0; k < 5; ++k) rec.tail[k] = intWord(b, 2 * SIGPTS + 1 + k);
}

void readRayDirRecord(int64_t recno, RayDirRecord& rec) {
  unsigned char b[ENS_RECBYTES];
  rt::readRecord(CH_SIGENS, recno, b, sizeof b);
  for (int k = 0; k < 3; ++k) rec.d[k] = realWord(b, k);
}

}  // namespace trx
