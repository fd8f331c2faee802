#include "pointboom/pointtables.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/channels.h"
#include "platform/runtime/fixedcol.h"
#include "platform/runtime/runtime.h"
#include "pointboom/pointlabels.h"

namespace trx {

namespace {

using fixedcol::fmtE;
using fixedcol::fmtF;
using fixedcol::fmtI;
using fixedcol::trimRight;

// Columns a..b (1-based) of a blank-padded line.
std::string columns(const std::string& line, int a, int b) {
  std::string s = line;
  // Padding to at least b characters lets substr take the whole range even from a short line: a
  // 40-character line with a = 68, b = 84 gives 17 blanks. A longer line keeps its length and is
  // only cut by substr.
  s.resize(static_cast<std::size_t>(std::max<int>(b, static_cast<int>(s.size()))), ' ');
  return s.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
}

// Records 1 to 3, common to both tables.
std::vector<std::string> tableHead(const std::array<std::string, PBLABELS>& lines) {
  return {trimRight(lines[0]), trimRight(lines[1]), columns(lines[2], 1, 65)};
}

std::string typeAndCase(int type, const std::string& pbcase) {
  return std::string(5, ' ') + boomTypeLabel(type) + "    Case = " + trimRight(pbcase);
}

}  // namespace

std::string suggestedTableName(const PointDisplayState& st) {
  return st.spectrumMode() ? "spc.txt" : "sig.txt";
}

std::string suggestedMetafileName(const PointDisplayState& st) {
  return st.spectrumMode() ? "spc.wmf" : "sig.wmf";
}

std::vector<std::string> signatureTableRecords(const std::array<std::string, PBLABELS>& lines,
                                               const PbSig& sig, bool turb, int type,
                                               const std::string& pbcase) {
  std::vector<std::string> r = tableHead(lines);
  // The count goes through fmtI with width 5 after "NPTS =", and the boom type and case follow on
  // the same record.
  r.push_back(columns(lines[2], 68, 84) + "   NPTS =" + fmtI(sig.PBNPTS, 5) +
              typeAndCase(type, pbcase));
  r.push_back(trimRight(lines[3]));
  r.emplace_back();
  // The bound columns appear in the header only with turbulence, matching the four-value rows
  // written below.
  r.emplace_back(turb ? "    Time, msec        P, psf         Pbot           Ptop"
                      : "    Time, msec        P, psf  ");
  r.emplace_back();
  // The clamp keeps the loop within PBSIGROOM samples. For example, PBNPTS = -3 gives no sample
  // rows, while the header above still shows -3.
  const int n = std::clamp(sig.PBNPTS, 0, PBSIGROOM);
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Time with three decimals and pressure with seven, each fifteen wide.
    std::string rec = fmtF(sig.PBT[k], 15, 3) + fmtF(sig.PBP[k], 15, 7);
    if (turb) rec += fmtF(sig.PBLOW[k], 15, 7) + fmtF(sig.PBHIGH[k], 15, 7);
    r.push_back(std::move(rec));
  }
  return r;
}

std::vector<std::string> spectrumTableRecords(const std::array<std::string, PBLABELS>& lines,
                                              const PbSpec& spec, int type,
                                              const std::string& pbcase) {
  std::vector<std::string> r = tableHead(lines);
  r.push_back(columns(lines[2], 68, 84) + "  NSPEC =" + fmtI(spec.PBNSPEC, 6) +
              typeAndCase(type, pbcase));
  r.emplace_back();
  // The superscript two as the one byte of the table's code page.
  r.push_back(std::string(" Freq, Hz      Spec, psf") + '\xFD' + "/Hz    Res. Sh. Spec, psf");
  r.emplace_back();
  // The same clamp as the signature, bounded by PBSPECROOM.
  const int n = std::clamp(spec.PBNSPEC, 0, PBSPECROOM);
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Frequency is in fixed notation eight wide; both spectra are in exponent notation twenty
    // wide.
    r.push_back(fmtF(spec.PBFREQ[k], 8, 1) + fmtE(spec.PBESD[k], 20, 7) +
                fmtE(spec.PBRSS[k], 20, 7));
  }
  return r;
}

std::vector<std::string> groundFileRecords(float XPT, float YPT, float ZPT, double glat,
                                           double glon, const std::array<float, 3>& acFeet,
                                           double alat, double alon) {
  using fixedcol::format;
  // Every label goes through A5: ";yg = " loses its last blank, ";" stands
  // right-aligned in five columns and the closing A1 is never reached.
  constexpr const char* xyz = "(4(A5,F8.0),A1)";
  constexpr const char* ll = "(A7,F10.6,A8,F11.6,A1)";
  const std::string sx = "xg = ", sy = ";yg = ", sz = ";zg = ", ax = "xa = ", ay = ";ya = ",
                    az = ";za = ", semi = ";";
  // Each format yields its records; .at(0) takes the first and throws std::out_of_range if there
  // is none.
  return {format(xyz, {sx, XPT, sy, YPT, sz, ZPT, semi}).at(0),
          format(ll, {std::string("glat = "), glat, std::string(";glon = "), glon, semi}).at(0),
          format(xyz, {ax, acFeet[0], ay, acFeet[1], az, acFeet[2], semi}).at(0),
          format(ll, {std::string("alat = "), alat, std::string(";alon = "), alon, semi}).at(0)};
}

void writeRecords(int ch, const std::string& name, const std::vector<std::string>& records) {
  // The file is opened as a replacement, so records from an earlier write do not survive.
  rt::openReplacement(ch, name);
  for (const auto& r : records) rt::writeLine(ch, r);
  rt::closeChannel(ch);
}

void writeGroundFile(float XPT, float YPT, float ZPT, double glat, double glon,
                     const std::array<float, 3>& acFeet, double alat, double alon) {
  writeRecords(CH_AC2GRND, AC2GRND_FILE,
               groundFileRecords(XPT, YPT, ZPT, glat, glon, acFeet, alat, alon));
}

void writePointTable(const std::string& name, const PointDisplayState& st,
                     const std::array<std::string, PBLABELS>& lines, const PbSig& sig,
                     const PbSpec& spec, int type, const std::string& pbcase) {
  // Only the mode's data reach a builder: spectrum mode ignores sig and PBTURB, and signature mode
  // ignores spec.
  writeRecords(CH_PTTABLE, name,
               st.spectrumMode() ? spectrumTableRecords(lines, spec, type, pbcase)
                                 : signatureTableRecords(lines, sig, st.PBTURB, type, pbcase));
}

}  // namespace trx
