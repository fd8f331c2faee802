// A reader of placeable metafiles for the tests: the headers and the records as they
// stand in the file, and checks that hold for every metafile the kit writes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testutil.h"

namespace testutil {

struct Record {
  uint32_t words;
  uint16_t function;
  std::vector<uint16_t> params;
};

// A reader that knows only the file layout: headers, then records up to the end.
struct Metafile {
  std::vector<uint16_t> placeable;  // 11 words
  std::vector<uint16_t> header;     // 9 words
  std::vector<Record> records;
  size_t bytes = 0;

  uint32_t key() const { return placeable[0] | uint32_t(placeable[1]) << 16; }
  uint32_t sizeWords() const { return header[3] | uint32_t(header[4]) << 16; }
  uint16_t objects() const { return header[5]; }
  uint32_t maxRecord() const { return header[6] | uint32_t(header[7]) << 16; }
  std::vector<const Record*> all(uint16_t function) const {
    std::vector<const Record*> out;
    for (const Record& r : records)
      if (r.function == function) out.push_back(&r);
    return out;
  }
};

inline Metafile readMetafile(const std::string& path) {
  const std::string raw = testutil::slurp(path);
  Metafile m;
  m.bytes = raw.size();
  EXPECT_EQ(raw.size() % 2, 0u);
  std::vector<uint16_t> w(raw.size() / 2);
  for (size_t i = 0; i < w.size(); ++i)
    w[i] = uint16_t(static_cast<unsigned char>(raw[2 * i]) | static_cast<unsigned char>(raw[2 * i + 1]) << 8);
  if (w.size() < 20) {
    ADD_FAILURE() << path << " is too short for the headers";
    return m;
  }
  m.placeable.assign(w.begin(), w.begin() + 11);
  m.header.assign(w.begin() + 11, w.begin() + 20);
  size_t at = 20;
  while (at + 3 <= w.size()) {
    Record r;
    r.words = w[at] | uint32_t(w[at + 1]) << 16;
    r.function = w[at + 2];
    if (r.words < 3 || at + r.words > w.size()) {
      ADD_FAILURE() << "record at word " << at << " runs past the end";
      break;
    }
    r.params.assign(w.begin() + long(at) + 3, w.begin() + long(at + r.words));
    m.records.push_back(r);
    at += r.words;
    if (r.function == 0) break;
  }
  EXPECT_EQ(at, w.size()) << "bytes after the end record";
  return m;
}

// The objects of a metafile as a player keeps them: every record that selects or
// deletes an object finds one in its slot, no more slots are in use at once than the
// header declares, every object made is deleted by the end, and none is deleted while
// a state saved before a clip still holds it selected.
inline ::testing::AssertionResult objectsHoldTogether(const Metafile& m) {
  std::map<int, uint16_t> live;       // slot -> the record that made it
  std::map<uint16_t, int> selected;   // kind of object -> slot
  std::vector<std::map<uint16_t, int>> saved;
  size_t made = 0, deleted = 0;
  for (size_t i = 0; i < m.records.size(); ++i) {
    const Record& r = m.records[i];
    if (r.function == 0x02FA || r.function == 0x02FB || r.function == 0x02FC) {
      int slot = 0;
      while (live.count(slot)) ++slot;
      if (slot >= m.objects())
        return ::testing::AssertionFailure() << "record " << i << ": more objects alive than declared";
      live[slot] = r.function;
      ++made;
    } else if (r.function == 0x012D) {
      if (!live.count(r.params[0]))
        return ::testing::AssertionFailure() << "record " << i << " selects a slot that holds nothing";
      selected[live[r.params[0]]] = r.params[0];
    } else if (r.function == 0x01F0) {
      for (const auto& s : saved)
        for (const auto& [kind, slot] : s)
          if (slot == r.params[0])
            return ::testing::AssertionFailure() << "record " << i << " deletes an object a saved state holds";
      if (!live.erase(r.params[0]))
        return ::testing::AssertionFailure() << "record " << i << " deletes a slot that holds nothing";
      ++deleted;
    } else if (r.function == 0x001E) {
      saved.push_back(selected);
    } else if (r.function == 0x0127) {
      if (saved.empty()) return ::testing::AssertionFailure() << "record " << i << " restores nothing saved";
      selected = saved.back();
      saved.pop_back();
    }
  }
  if (!saved.empty()) return ::testing::AssertionFailure() << saved.size() << " saved states left at the end";
  if (!live.empty() || made != deleted)
    return ::testing::AssertionFailure() << live.size() << " objects left undeleted";
  return ::testing::AssertionSuccess();
}

// The points of a polyline or polygon record.
inline std::vector<std::pair<int, int>> recordPoints(const Record& r) {
  std::vector<std::pair<int, int>> out;
  const int n = int16_t(r.params.at(0));
  for (int i = 0; i < n; ++i)
    out.push_back({int16_t(r.params.at(size_t(1 + 2 * i))), int16_t(r.params.at(size_t(2 + 2 * i)))});
  return out;
}

}  // namespace testutil
