// A read-only reader of compound documents (the structured-storage container: a small file
// system of storages and streams inside one file, in 512-byte sectors), as far as the
// instruments' result files use it.
//
// Layout read (all integers little-endian): a 512-byte header, then sector s at byte
// 512 (s + 1). The header gives the first directory sector (0x30), the first mini-FAT sector
// (0x3C), the first DIFAT sector and their number (0x44, 0x48) and the first 109 FAT sector
// numbers (0x4C). The next sector of s is FAT entry s; FAT sector k is header value k for
// k < 109, otherwise value k - 109 of the DIFAT chain (127 numbers a sector, the next DIFAT
// sector at byte 508). Directory entries are 128 bytes, four a sector, along the directory
// chain. Streams below 4096 bytes live in 64-byte mini sectors inside the mini stream (the
// root entry's chain), linked by the mini-FAT; larger streams follow the FAT.
//
// Every number taken from the file is checked before it is used: a sector or an entry
// beyond the file, a chain that loops or ends early, a directory tree that reaches an entry
// twice, a stream longer than the file, storages nested so deep that walking them again
// and again would take time out of proportion to the file. The first such fault is kept (Fault());
// from then on the damaged part reads as absent, and a reader must refuse the file. Work and memory
// stay proportional to the file's size whatever its numbers say.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

class TCompoundFile {
 public:
  // An entry found by a listing: its name (UTF-16 narrowed to 8-bit text, a leading
  // control character shown as "_") and its number in the directory.
  struct Entry {
    std::string name;
    int32_t number = -1;
  };

  // Larger files hold no instrument run; they are refused rather than read into memory.
  static constexpr size_t kMaxFileBytes = size_t{1} << 30;

  // The whole file is read into memory. A file that cannot be read, or that is no compound
  // document, holds no image: every search finds nothing and Fault() says why.
  static TCompoundFile FromPath(const std::string& path);
  // The same on bytes already in memory (copied).
  static TCompoundFile FromBytes(std::string_view bytes);

  // The first stream, in walk order from the root, whose name begins with prefix; empty
  // (and found false) when there is none.
  std::string FindStream(std::string_view prefix, bool* found = nullptr) const;
  // The same search among the descendants of a storage entry.
  std::string FindStreamIn(int32_t storage, std::string_view prefix, bool* found = nullptr) const;
  // Appends every entry, in walk order from the root, whose name begins with prefix.
  void ListEntries(std::string_view prefix, std::vector<Entry>& list) const;
  // The same listing among the descendants of a storage entry.
  void ListEntriesIn(int32_t storage, std::string_view prefix, std::vector<Entry>& list) const;

  bool HasImage() const { return !image_.empty(); }
  size_t ImageBytes() const { return image_.size(); }
  // The first fault met so far ("" while none): the text a reader shows when it refuses.
  const std::string& Fault() const { return fault_; }

 private:
  static constexpr int32_t kNone = -1;

  explicit TCompoundFile(std::string image);
  void Open();

  // A little-endian number at byte pos of the image; false when it does not lie inside.
  bool ReadU32(uint64_t pos, uint32_t& value) const;
  // Appends count bytes from pos; a fault when they do not lie inside the image.
  bool Append(uint64_t pos, uint64_t count, std::string& out) const;
  uint64_t SectorCount() const;
  // Byte offset of sector s, when s is a sector of this file.
  bool SectorOffset(uint32_t s, uint64_t& offset) const;
  // FAT or mini-FAT entry of sector s: its successor in a chain.
  bool NextSector(uint32_t s, uint32_t& next) const;
  bool NextMiniSector(uint32_t m, uint32_t& next) const;
  // The sectors of the chain from start, at most limit of them (all when it ends sooner).
  // A loop, a sector beyond the file or a chain that breaks off is a fault.
  bool Chain(uint32_t start, uint64_t limit, std::vector<uint32_t>& sectors) const;

  // Directory entry fields.
  bool EntryOffset(int32_t e, uint64_t& offset) const;
  int EntryType(int32_t e) const;  // 0 for no entry
  int32_t EntryLink(int32_t e, int field) const;
  std::u16string EntryName(int32_t e) const;

  // Walks the tree from entry start (the entry, its right subtree, its left subtree, its
  // child's subtree), calling visit(entry) until it returns true. A tree that reaches an
  // entry twice is a fault.
  template <typename Visit>
  void Walk(int32_t start, Visit visit) const;
  int32_t ChildOf(int32_t storage) const;
  int32_t FindEntry(int32_t start, std::string_view prefix) const;
  std::string StreamBytes(int32_t e) const;
  std::string MiniStreamBytes(uint32_t start, uint32_t size) const;
  std::string SectorStreamBytes(uint32_t start, uint32_t size) const;

  void SetFault(const char* text) const;

  std::string image_;
  std::vector<uint32_t> fatSectors_;  // FAT sector k, for every k the file can need
  std::vector<uint32_t> directory_;   // the directory's sectors
  std::vector<uint32_t> miniStream_;  // the mini stream's sectors
  std::vector<uint32_t> miniFat_;     // the mini-FAT's sectors
  bool miniStreamDefined_ = false;    // the root entry gives a mini stream start
  // Per sector, mini sector and entry: the chain or walk that last met it, to find loops.
  mutable std::vector<uint32_t> sectorMarks_, miniMarks_, entryMarks_;
  mutable uint32_t pass_ = 0;
  mutable uint64_t bytesRead_ = 0;  // by every stream read so far
  mutable uint64_t visits_ = 0;     // entries met by every walk so far
  mutable std::string fault_;
};

}  // namespace delvorin
