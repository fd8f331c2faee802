// The kit's hardcopy drivers as one table: a driver number is looked up here, and
// whatever the kit or the program needs to know of a driver (what its output goes
// to, whether its picture is raster, which file it suggests) is a column of its row.
// A new driver is a new row, not a new comparison somewhere.
#pragma once
#include <string_view>

namespace kit {

// The drivers by number, as IGrHardcopyDriver takes them.
enum HardcopyDriver : int {
  DriverRasterPrinter = 4,  // a raster printer whose line types draw as dash patterns
  DriverPrinter = 10,       // the system printer
  DriverMetafile = 11,      // the placeable Windows metafile
};

// The output name that sends a printer driver's output to the printer.
inline constexpr std::string_view PrinterOutputName = "prn";

// What the output of a driver goes to.
enum class HardcopyWrites {
  // The page device of the printer: the printer itself under PrinterOutputName, a PDF
  // file of the name under any other name.
  PrinterOrPdf,
  // Always a file of the name: the kit's own placeable metafile writer.
  Metafile,
};

// How a driver's page keeps the picture. On a raster page the colours of lines may
// not tell them apart, so the program draws what they separate in line types too.
enum class HardcopyPicture { Vector, Raster };

struct HardcopyDriverRow {
  int number;
  std::string_view name;
  HardcopyWrites writes;
  HardcopyPicture picture;
  // The extension, without its dot, of the file a file dialog offers for the driver;
  // empty when the driver is not chosen through a file dialog.
  std::string_view extension;
};

inline constexpr HardcopyDriverRow HardcopyDrivers[] = {
    {DriverRasterPrinter, "raster printer", HardcopyWrites::PrinterOrPdf, HardcopyPicture::Raster, ""},
    {DriverPrinter, "system printer", HardcopyWrites::PrinterOrPdf, HardcopyPicture::Vector, ""},
    {DriverMetafile, "Windows metafile", HardcopyWrites::Metafile, HardcopyPicture::Vector, "wmf"},
};

// Selected before the program selects any, and what a number the table lacks works as.
inline constexpr HardcopyDriver DefaultDriver = DriverPrinter;

// The row of the driver `number`; a number the table lacks gets DefaultDriver's.
constexpr const HardcopyDriverRow& hardcopyDriver(int number) {
  const HardcopyDriverRow* fallback = nullptr;
  for (const HardcopyDriverRow& row : HardcopyDrivers) {
    if (row.number == number) return row;
    if (row.number == DefaultDriver) fallback = &row;
  }
  return *fallback;
}

// A table the lookup can trust: the default is one of its rows, and no number is
// given twice (the second row would never be found).
static_assert(hardcopyDriver(DefaultDriver).number == DefaultDriver);
static_assert([] {
  for (const HardcopyDriverRow& a : HardcopyDrivers)
    if (&hardcopyDriver(a.number) != &a) return false;
  return true;
}());

}  // namespace kit
