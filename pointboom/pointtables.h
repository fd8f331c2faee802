// The point display's text files: the signature and spectrum tables of F7 (channel
// CH_PTTABLE) and the aircraft-to-ground file "ac2grnd.txt" of key g (channel
// CH_AC2GRND), as records and as written files. Each file is written anew from its
// first record and closed; a file that cannot be opened or written ends the program
// with the input/output failure naming it.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "pointboom/pointdata.h"

namespace trx {

constexpr const char* PBTABLE_FILTER = "Output file|*.txt|";
constexpr const char* PBTABLE_TITLE = "Table output.  Select/enter file.";
constexpr const char* AC2GRND_FILE = "ac2grnd.txt";

// The name the file dialog suggests: "sig.txt" in mode "time ", "spc.txt" in a
// spectrum mode; for metafile output "sig.wmf" and "spc.wmf".
std::string suggestedTableName(const PointDisplayState& st);
std::string suggestedMetafileName(const PointDisplayState& st);

// The signature table: label lines 1 and 2 trimmed, columns 1-65 of line 3, its
// columns 68-84 with the sample count, boom type and case, line 4 trimmed, the column
// header (with the turbulence bounds when PBTURB is on) and one record per sample.
std::vector<std::string> signatureTableRecords(const std::array<std::string, PBLABELS>& lines,
                                               const PbSig& sig, bool turb, int type,
                                               const std::string& pbcase);
// The spectrum table: both spectra, whichever is shown; the header's superscript two
// is the single byte 0xFD.
std::vector<std::string> spectrumTableRecords(const std::array<std::string, PBLABELS>& lines,
                                              const PbSpec& spec, int type,
                                              const std::string& pbcase);

// The four records of "ac2grnd.txt": the ground point (feet), its latitude and
// longitude, the aircraft position (feet), its latitude and longitude.
std::vector<std::string> groundFileRecords(float XPT, float YPT, float ZPT, double glat,
                                           double glon, const std::array<float, 3>& acFeet,
                                           double alat, double alon);

// Key g: "ac2grnd.txt" in the working directory on channel CH_AC2GRND.
void writeGroundFile(float XPT, float YPT, float ZPT, double glat, double glon,
                     const std::array<float, 3>& acFeet, double alat, double alon);

// Writes the records to the file on the channel, replacing what it held.
void writeRecords(int ch, const std::string& name, const std::vector<std::string>& records);

// F7: the table of the mode (signature in "time ", spectra otherwise) to `name`. Like
// every output, a name that leads to one of the case's inputs ends the program with
// failure 31, the box saying so, and the file as it was.
void writePointTable(const std::string& name, const PointDisplayState& st,
                     const std::array<std::string, PBLABELS>& lines, const PbSig& sig,
                     const PbSpec& spec, int type, const std::string& pbcase);

}  // namespace trx
