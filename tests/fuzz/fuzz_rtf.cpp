// The help window's RTF reader on any bytes.
// Reader files: platform/formats/rtf.cpp
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/formats/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  rtf::Document doc = rtf::looksLikeRtf(text) ? rtf::parse(text) : rtf::plainDocument(text);
  (void)doc.plainText();
  (void)rtf::toHtml(doc);
  return 0;
}
