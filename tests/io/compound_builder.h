// Builds small compound documents in memory for the container and result-file tests: a
// header, the FAT, the directory, the mini-FAT, the mini stream and the large streams, each
// in consecutive sectors with straight chains. Tests then damage the bytes on purpose
// through the offsets the builder reports.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace delvorin::testing {

// Builds a compound document image in memory from the entries added with Storage and Stream. Build
// first sorts entries into per-parent child lists, puts streams under 4096 bytes into 64-byte mini
// sectors and counts 512-byte sectors for the rest. It then sizes the FAT and DIFAT to cover
// everything and hands out sectors in a fixed order: FAT, DIFAT, directory, mini-FAT, mini stream,
// then the large streams in entry order, each as a straight chain. Start sectors and the directory
// and DIFAT starts are kept in members, so EntryOffset, StartOf and DifatStart describe only the
// image of the most recent Build.
class CompoundBuilder {
 public:
  // Values written into FAT and mini-FAT slots: chain end, unused slot, and the marks for sectors
  // holding the FAT itself and the DIFAT; kFree also fills absent sibling and child links.
  static constexpr uint32_t kEnd = 0xFFFFFFFE;
  static constexpr uint32_t kFree = 0xFFFFFFFF;
  static constexpr uint32_t kFatMark = 0xFFFFFFFD;
  static constexpr uint32_t kDifatMark = 0xFFFFFFFC;

  // Entry 0 is always the root (type 5); its parent of -1 is never followed because Build's loops
  // over parents start at entry 1.
  CompoundBuilder() { entries_.push_back({"Root Entry", 5, {}, -1, {}}); }

  // Adds a storage or stream under parent (0: the root); returns its entry number.
  int Storage(std::string name, int parent = 0) { return Add(std::move(name), 1, {}, parent); }
  int Stream(std::string name, std::string bytes, int parent = 0) {
    return Add(std::move(name), 2, std::move(bytes), parent);
  }

  std::string Build() {
    // Children of a storage hang off its child link as a chain of right siblings.
    for (Item& item : entries_) item.children.clear();
    // The child lists are cleared and refilled on every Build, so a second call does not list
    // children twice.
    for (size_t e = 1; e < entries_.size(); ++e)
      entries_[static_cast<size_t>(entries_[e].parent)].children.push_back(static_cast<int>(e));

    std::string mini;  // the mini stream's bytes
    std::vector<uint32_t> miniFat;
    start_.assign(entries_.size(), kEnd);
    size_.assign(entries_.size(), 0);
    uint32_t bigSectors = 0;
    for (size_t e = 1; e < entries_.size(); ++e) {
      const std::string& bytes = entries_[e].bytes;
      size_[e] = static_cast<uint32_t>(bytes.size());
      if (entries_[e].type != 2 || bytes.empty()) continue;
      // A 300-byte stream takes (300+63)/64 = 5 mini sectors, chained first to first+4, with the
      // last slot kEnd.
      if (bytes.size() < 4096) {
        const auto first = static_cast<uint32_t>(miniFat.size());
        const size_t count = (bytes.size() + 63) / 64;
        for (size_t i = 0; i < count; ++i)
          miniFat.push_back(i + 1 < count ? first + static_cast<uint32_t>(i) + 1 : kEnd);
        start_[e] = first;
        mini += bytes;
        // Padding to whole mini sectors keeps the next small stream starting at miniFat.size()*64
        // in the mini stream.
        mini.resize(miniFat.size() * 64, '\0');
      } else {
        bigSectors += static_cast<uint32_t>((bytes.size() + 511) / 512);
      }
    }
    // Four 128-byte directory entries fit in a 512-byte sector, as do 128 four-byte FAT or
    // mini-FAT slots.
    const auto dirSectors = static_cast<uint32_t>((entries_.size() + 3) / 4);
    const auto miniFatSectors = static_cast<uint32_t>((miniFat.size() + 127) / 128);
    const auto miniSectors = static_cast<uint32_t>((mini.size() + 511) / 512);
    const uint32_t others = dirSectors + miniFatSectors + miniSectors + bigSectors;
    // FAT sectors beyond the header's 109 are listed in DIFAT sectors, 127 to a sector.
    uint32_t fatSectors = 1, difatSectors = 0;
    // The FAT needs a slot for every sector, including its own and the DIFAT's, so it grows until
    // its 128 slots per sector cover them; 115 FAT sectors give difatFor(115) = (6+126)/127 = 1
    // DIFAT sector.
    auto difatFor = [](uint32_t fat) { return fat > 109 ? (fat - 109 + 126) / 127 : 0u; };
    while (fatSectors * 128 < fatSectors + difatFor(fatSectors) + others) ++fatSectors;
    difatSectors = difatFor(fatSectors);
    const uint32_t total = fatSectors + difatSectors + others;

    std::vector<uint32_t> fat(fatSectors * 128, kFree);
    uint32_t next = 0;
    // Hands out count consecutive sectors from next as one straight chain; a count of zero takes
    // no sector and returns kEnd.
    auto chain = [&fat, &next](uint32_t count) {
      const uint32_t first = next;
      for (uint32_t i = 0; i < count; ++i, ++next) fat[next] = i + 1 < count ? next + 1 : kEnd;
      return count ? first : kEnd;
    };
    // The FAT takes the first sectors, so FAT sector k is sector k, which the header and DIFAT
    // lists below rely on.
    for (uint32_t i = 0; i < fatSectors; ++i, ++next) fat[next] = kFatMark;
    difatStart_ = difatSectors ? next : kEnd;
    for (uint32_t i = 0; i < difatSectors; ++i, ++next) fat[next] = kDifatMark;
    directoryStart_ = chain(dirSectors);
    const uint32_t miniFatStart = chain(miniFatSectors);
    const uint32_t miniStart = chain(miniSectors);
    for (size_t e = 1; e < entries_.size(); ++e)
      if (entries_[e].type == 2 && entries_[e].bytes.size() >= 4096)
        start_[e] = chain(static_cast<uint32_t>((entries_[e].bytes.size() + 511) / 512));
    // The root entry's start and size describe the mini stream.
    start_[0] = miniStart;
    size_[0] = static_cast<uint32_t>(mini.size());

    // The 512-byte header comes before sector 0, hence the extra sector.
    image_.assign(512 * (size_t{total} + 1), '\0');
    std::memcpy(image_.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    Put16(0x18, 0x3E);
    Put16(0x1A, 3);
    Put16(0x1C, 0xFFFE);
    Put16(0x1E, 9);
    Put16(0x20, 6);
    Put32(0x2C, fatSectors);
    Put32(0x30, directoryStart_);
    // The 4096 cutoff written here matches the split between mini and ordinary streams above.
    Put32(0x38, 4096);
    Put32(0x3C, miniFatStart);
    Put32(0x40, miniFatSectors);
    Put32(0x44, difatStart_);
    Put32(0x48, difatSectors);
    // The header lists the first 109 FAT sector numbers; unused slots are kFree.
    for (uint32_t k = 0; k < 109; ++k) Put32(0x4C + 4 * k, k < fatSectors ? k : kFree);
    for (uint32_t d = 0; d < difatSectors; ++d) {
      const size_t at = SectorOffset(difatStart_ + d);
      for (uint32_t i = 0; i < 127; ++i) {
        const uint32_t k = 109 + 127 * d + i;
        Put32(at + 4 * i, k < fatSectors ? k : kFree);
      }
      // The last four bytes of each DIFAT sector link to the next DIFAT sector, or hold kEnd.
      Put32(at + 508, d + 1 < difatSectors ? difatStart_ + d + 1 : kEnd);
    }
    // Because the FAT sectors run consecutively from sector 0, the whole table is written as one
    // run.
    for (size_t i = 0; i < fat.size(); ++i) Put32(SectorOffset(0) + 4 * i, fat[i]);
    for (size_t i = 0; i < miniFat.size(); ++i)
      Put32(SectorOffset(miniFatStart) + 4 * i, miniFat[i]);
    if (!mini.empty())
      std::memcpy(image_.data() + SectorOffset(miniStart), mini.data(), mini.size());
    for (size_t e = 0; e < entries_.size(); ++e) WriteEntry(static_cast<int>(e));
    for (size_t e = 1; e < entries_.size(); ++e)
      if (entries_[e].type == 2 && entries_[e].bytes.size() >= 4096)
        std::memcpy(image_.data() + SectorOffset(start_[e]), entries_[e].bytes.data(),
                    entries_[e].bytes.size());
    return image_;
  }

  // Offsets into the last built image, for damaging it on purpose.
  static size_t SectorOffset(uint32_t s) { return 512 * (size_t{s} + 1); }
  static size_t FatEntryOffset(uint32_t s) { return SectorOffset(0) + 4 * size_t{s}; }
  // Entry 5, for example, lies in the second directory sector at byte 128.
  size_t EntryOffset(int e) const {
    return SectorOffset(directoryStart_ + static_cast<uint32_t>(e) / 4) + 128 * (size_t(e) % 4);
  }
  uint32_t StartOf(int e) const { return start_[static_cast<size_t>(e)]; }
  uint32_t DifatStart() const { return difatStart_; }

  // Writes little-endian into any image, so tests can damage the copy that Build returned.
  static void Put32(std::string& image, size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[pos + size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }

 private:
  struct Item {
    std::string name;
    // 1 for a storage, 2 for a stream, 5 for the root.
    int type = 0;
    std::string bytes;
    int parent = 0;
    std::vector<int> children;
  };

  int Add(std::string name, int type, std::string bytes, int parent) {
    entries_.push_back({std::move(name), type, std::move(bytes), parent, {}});
    return static_cast<int>(entries_.size()) - 1;
  }
  void Put16(size_t pos, uint16_t v) {
    image_[pos] = static_cast<char>(v & 0xFF);
    image_[pos + 1] = static_cast<char>(v >> 8);
  }
  void Put32(size_t pos, uint32_t v) { Put32(image_, pos, v); }

  void WriteEntry(int e) {
    const Item& item = entries_[static_cast<size_t>(e)];
    const size_t at = EntryOffset(e);
    // Names are stored as two-byte characters with only the low byte set and are cut to 31
    // characters; the length counts bytes including the terminator, so "Labels" gives 14.
    for (size_t i = 0; i < item.name.size() && i < 31; ++i) image_[at + 2 * i] = item.name[i];
    Put16(at + 64, static_cast<uint16_t>(2 * (std::min<size_t>(item.name.size(), 31) + 1)));
    image_[at + 66] = static_cast<char>(item.type);
    image_[at + 67] = 1;  // black
    // Each entry links only rightward, to the next entry in its parent's child list; left links
    // stay kFree, and a storage points at its first child.
    uint32_t right = kFree;
    if (e != 0) {
      const std::vector<int>& siblings = entries_[static_cast<size_t>(item.parent)].children;
      for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i] == e) right = static_cast<uint32_t>(siblings[i + 1]);
    }
    Put32(at + 68, kFree);
    Put32(at + 72, right);
    Put32(at + 76, item.children.empty() ? kFree : static_cast<uint32_t>(item.children[0]));
    Put32(at + 116, start_[static_cast<size_t>(e)]);
    Put32(at + 120, size_[static_cast<size_t>(e)]);
  }

  std::vector<Item> entries_;
  // Start sector and size per entry number, from the last Build.
  std::vector<uint32_t> start_, size_;
  uint32_t directoryStart_ = 0;
  uint32_t difatStart_ = kEnd;
  std::string image_;
};

}  // namespace delvorin::testing
