/*
 * Reads a compound document held whole in memory. The file has a 512-byte header, a directory of
 * 128-byte entries linked as trees, and streams stored either in 512-byte sectors or, below 4096
 * bytes, in 64-byte mini sectors inside the root entry's stream. Open runs once after construction
 * and gathers the FAT sector numbers and the sector lists of the directory, the mini FAT and the
 * mini stream; the lookups then walk the directory and read stream bytes from those lists. Each
 * chain or directory walk bumps the shared pass_ counter and stamps what it meets with it, so
 * meeting a stamp twice in one pass means a loop. The first fault recorded is kept, and directory
 * walks stop once one is set.
 */
#include "io/compound_document.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace delvorin {

namespace {

constexpr uint64_t kSectorBytes = 512;
constexpr uint64_t kMiniSectorBytes = 64;
constexpr uint64_t kMiniStreamCutoff = 4096;
constexpr uint64_t kEntryBytes = 128;
// A FAT sector holds 128 four-byte successor entries.
constexpr uint32_t kFatEntriesPerSector = 128;
// A DIFAT sector holds 127 FAT sector numbers; its last four bytes name the next DIFAT sector.
constexpr uint32_t kDifatEntriesPerSector = 127;
constexpr uint32_t kHeaderFatSectors = 109;
// FAT values from here up mark free sectors and ends of chains, not successors.
constexpr uint32_t kFirstSpecialSector = 0xFFFFFFFA;

// Compared against the first eight bytes of the image in Open.
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

constexpr const char* kCouldNotOpen = "Could not open data file";
constexpr const char* kNotCompound = "The file is not a compound document";
constexpr const char* kTooLarge = "The file is too large to be a result file";
constexpr const char* kSectorSize = "The file's sectors are not 512 bytes long";
constexpr const char* kChainLoops = "A sector chain in the file loops";
constexpr const char* kBeyondFile = "A sector chain points beyond the end of the file";
constexpr const char* kChainShort = "A sector chain ends before its stream does";
constexpr const char* kStreamTooLong = "A stream is longer than the file";
constexpr const char* kDirectoryLoops = "The file's directory loops";
constexpr const char* kEntryBeyond = "A directory entry lies beyond the directory";
constexpr const char* kNoSmallBlock = "No small block defined";
constexpr const char* kStreamsShare = "The file's streams share their sectors";
constexpr const char* kNestedTooDeeply = "The file's storages are nested too deeply";
// A reader walks a sound file's directory a few times over (the whole tree, then each
// cycle, then each curve); storages nested in one another without end would make that
// quadratic in the file's size.
constexpr uint64_t kVisitsPerEntry = 32;

// Directory entry fields.
constexpr uint64_t kTypeByte = 66;
// Byte offsets inside an entry of its left sibling, right sibling and first child entry numbers.
constexpr int kLeft = 68, kRight = 72, kChild = 76;
constexpr uint64_t kStartSector = 116, kStreamSize = 120;

// Walk visits and descends only through these types; any other, including 0, which EntryType also
// returns for an entry outside the directory, is skipped together with its links.
bool IsWalkable(int type) {
  return type == 1 || type == 2 || type == 5;
}

}  // namespace

TCompoundFile::TCompoundFile(std::string image) : image_(std::move(image)) {}

TCompoundFile TCompoundFile::FromPath(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  std::string bytes;
  if (!f) {
    // An empty image makes every lookup return empty at once.
    TCompoundFile file{std::string()};
    file.SetFault(kCouldNotOpen);
    return file;
  }
  {
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
      if (bytes.size() + n > kMaxFileBytes) {
        TCompoundFile file{std::string()};
        file.SetFault(kTooLarge);
        return file;
      }
      bytes.append(buffer, n);
    }
  }
  TCompoundFile file(std::move(bytes));
  file.Open();
  return file;
}

TCompoundFile TCompoundFile::FromBytes(std::string_view bytes) {
  // Oversized input is not copied at all; only the fault is kept.
  TCompoundFile file{bytes.size() > kMaxFileBytes ? std::string() : std::string(bytes)};
  if (bytes.size() > kMaxFileBytes) {
    file.SetFault(kTooLarge);
    return file;
  }
  file.Open();
  return file;
}

// Only the first fault is kept, so the message names the earliest damage found; const readers can
// set it.
void TCompoundFile::SetFault(const char* text) const {
  if (fault_.empty()) fault_ = text;
}

bool TCompoundFile::ReadU32(uint64_t pos, uint32_t& value) const {
  // Checked as a difference so that pos + 4 cannot overflow.
  if (pos > image_.size() || image_.size() - pos < 4) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(image_.data() + pos);
  // Fields are little-endian.
  value = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  return true;
}

bool TCompoundFile::Append(uint64_t pos, uint64_t count, std::string& out) const {
  if (pos > image_.size() || image_.size() - pos < count) {
    SetFault(kStreamTooLong);
    return false;
  }
  // Streams of a sound file never share sectors, so all of them together hold less than
  // the file; entries that point at the same sectors over and over must not multiply it.
  bytesRead_ += count;
  // Total bytes copied from this image may reach four times its size plus 1 MiB; for a 10 MB file
  // that is about 41 MB.
  if (bytesRead_ > 4 * uint64_t{image_.size()} + (uint64_t{1} << 20)) {
    SetFault(kStreamsShare);
    return false;
  }
  out.append(image_, pos, count);
  return true;
}

uint64_t TCompoundFile::SectorCount() const {
  // The header is not counted, and a trailing partial sector is: 1536 bytes give 2 sectors, 1537
  // bytes give 3.
  return image_.size() <= kSectorBytes ? 0 : (image_.size() - 1) / kSectorBytes;
}

bool TCompoundFile::SectorOffset(uint32_t s, uint64_t& offset) const {
  if (s >= SectorCount()) return false;
  // Sector s starts after the header, so sector 0 is at 512 and sector 2 at 1536.
  offset = kSectorBytes * (uint64_t{s} + 1);
  return true;
}

void TCompoundFile::Open() {
  // Clearing the image makes every later lookup return empty.
  if (image_.size() < kSectorBytes || image_.compare(0, 8, kSignature) != 0) {
    image_.clear();
    SetFault(kNotCompound);
    return;
  }
  const auto* header = reinterpret_cast<const unsigned char*>(image_.data());
  // The header's sector shift must be 9 (512 bytes) and its mini sector shift 6 (64 bytes).
  if (header[0x1E] != 9 || header[0x1F] != 0 || header[0x20] != 6 || header[0x21] != 0) {
    image_.clear();
    SetFault(kSectorSize);
    return;
  }
  // One stamp per sector, compared against pass_ by Chain and the DIFAT walk.
  sectorMarks_.assign(SectorCount(), 0);

  // FAT sector numbers: the header's 109, then the DIFAT chain, as far as the file's sectors
  // need them. Missing ones stay free; a chain that reaches their sectors is then damaged.
  const uint64_t needed = (SectorCount() + kFatEntriesPerSector - 1) / kFatEntriesPerSector;
  // Unfilled numbers stay 0xFFFFFFFF, which SectorOffset rejects. Example: 300 sectors need (300 +
  // 127) / 128 = 3 FAT sectors.
  fatSectors_.assign(needed, 0xFFFFFFFF);
  for (uint64_t k = 0; k < needed && k < kHeaderFatSectors; ++k)
    ReadU32(0x4C + 4 * k, fatSectors_[k]);
  uint32_t difat = 0, difatCount = 0;
  ReadU32(0x44, difat);
  ReadU32(0x48, difatCount);
  ++pass_;
  uint64_t k = kHeaderFatSectors;
  // Stops after the header's DIFAT count or once every needed FAT sector number is known,
  // whichever comes first.
  for (uint32_t d = 0; d < difatCount && k < needed; ++d) {
    uint64_t offset = 0;
    if (!SectorOffset(difat, offset)) {
      SetFault(kBeyondFile);
      break;
    }
    if (sectorMarks_[difat] == pass_) {
      SetFault(kChainLoops);
      break;
    }
    sectorMarks_[difat] = pass_;
    for (uint32_t i = 0; i < kDifatEntriesPerSector && k < needed; ++i, ++k)
      ReadU32(offset + 4 * i, fatSectors_[k]);
    ReadU32(offset + 4 * kDifatEntriesPerSector, difat);
  }

  uint32_t first = 0;
  ReadU32(0x30, first);
  // No chain can list more sectors than the file has.
  Chain(first, SectorCount(), directory_);
  // Four 128-byte entries per directory sector, one stamp each.
  entryMarks_.assign(directory_.size() * (kSectorBytes / kEntryBytes), 0);
  ReadU32(0x3C, first);
  Chain(first, SectorCount(), miniFat_);
  uint64_t root = 0;
  uint32_t rootStart = 0;
  // Entry 0 is the root; a start that is negative as int32 leaves the mini stream undefined, and
  // MiniStreamBytes then refuses small streams.
  if (EntryOffset(0, root) && ReadU32(root + kStartSector, rootStart) &&
      static_cast<int32_t>(rootStart) >= 0) {
    miniStreamDefined_ = true;
    Chain(rootStart, SectorCount(), miniStream_);
  }
  // Eight 64-byte mini sectors per sector.
  miniMarks_.assign(miniStream_.size() * (kSectorBytes / kMiniSectorBytes), 0);
}

bool TCompoundFile::NextSector(uint32_t s, uint32_t& next) const {
  uint64_t offset = 0;
  // Example: sector 300 is entry 44 of the third FAT sector (k = 2).
  const uint32_t k = s / kFatEntriesPerSector;
  if (k >= fatSectors_.size() || !SectorOffset(fatSectors_[k], offset)) return false;
  return ReadU32(offset + 4 * (s % kFatEntriesPerSector), next);
}

bool TCompoundFile::NextMiniSector(uint32_t m, uint32_t& next) const {
  uint64_t offset = 0;
  const uint32_t k = m / kFatEntriesPerSector;
  if (k >= miniFat_.size() || !SectorOffset(miniFat_[k], offset)) return false;
  return ReadU32(offset + 4 * (m % kFatEntriesPerSector), next);
}

// Appends to sectors without clearing it and stops at limit or at a special value; a chain ending
// early still returns true, so callers compare the length themselves.
bool TCompoundFile::Chain(uint32_t start, uint64_t limit, std::vector<uint32_t>& sectors) const {
  ++pass_;
  uint32_t s = start;
  while (sectors.size() < limit && s < kFirstSpecialSector) {
    if (s >= SectorCount()) {
      SetFault(kBeyondFile);
      return false;
    }
    if (sectorMarks_[s] == pass_) {
      SetFault(kChainLoops);
      return false;
    }
    sectorMarks_[s] = pass_;
    sectors.push_back(s);
    if (!NextSector(s, s)) {
      SetFault(kBeyondFile);
      return false;
    }
  }
  return true;
}

// Example: entry 5 lies in directory_[1] at 128 bytes in; the whole entry must also fit in the
// image.
bool TCompoundFile::EntryOffset(int32_t e, uint64_t& offset) const {
  const uint64_t perSector = kSectorBytes / kEntryBytes;
  if (e < 0 || static_cast<uint64_t>(e) >= directory_.size() * perSector) return false;
  const auto i = static_cast<uint64_t>(e);
  return SectorOffset(directory_[i / perSector], offset) &&
         ((offset += kEntryBytes * (i % perSector)), offset + kEntryBytes <= image_.size());
}

int TCompoundFile::EntryType(int32_t e) const {
  uint64_t offset = 0;
  if (!EntryOffset(e, offset)) return 0;
  return static_cast<unsigned char>(image_[offset + kTypeByte]);
}

// A negative link means none; a link outside the directory records a fault and also gives none.
int32_t TCompoundFile::EntryLink(int32_t e, int field) const {
  uint64_t offset = 0;
  uint32_t value = 0;
  if (!EntryOffset(e, offset) || !ReadU32(offset + static_cast<uint64_t>(field), value)) {
    return kNone;
  }
  const auto link = static_cast<int32_t>(value);
  if (link < 0) return kNone;
  uint64_t ignored = 0;
  if (!EntryOffset(link, ignored)) {
    SetFault(kEntryBeyond);
    return kNone;
  }
  return link;
}

// At most 32 UTF-16 units (64 bytes); a leading control character becomes '_'.
std::u16string TCompoundFile::EntryName(int32_t e) const {
  uint64_t offset = 0;
  std::u16string name;
  if (!EntryOffset(e, offset)) return name;
  for (uint64_t i = 0; i < 32; ++i) {
    const auto lo = static_cast<unsigned char>(image_[offset + 2 * i]);
    const auto hi = static_cast<unsigned char>(image_[offset + 2 * i + 1]);
    const auto unit = static_cast<char16_t>(lo | hi << 8);
    if (unit == 0) break;
    name.push_back(name.empty() && unit < 32 ? u'_' : unit);
  }
  return name;
}

// Depth-first with an explicit stack; visit returning true ends the walk. Right is pushed last, so
// it is popped first. The visit budget in visits_ grows across walks, as Walk only increases it.
template <typename Visit>
void TCompoundFile::Walk(int32_t start, Visit visit) const {
  ++pass_;
  std::vector<int32_t> pending{start};
  while (!pending.empty() && fault_.empty()) {
    const int32_t e = pending.back();
    pending.pop_back();
    if (e < 0) continue;
    uint64_t ignored = 0;
    if (!EntryOffset(e, ignored)) continue;
    uint32_t& mark = entryMarks_[static_cast<size_t>(e)];
    if (mark == pass_) {
      SetFault(kDirectoryLoops);
      return;
    }
    mark = pass_;
    if (++visits_ > kVisitsPerEntry * entryMarks_.size() + 4096) {
      SetFault(kNestedTooDeeply);
      return;
    }
    if (!IsWalkable(EntryType(e))) continue;
    if (visit(e)) return;
    pending.push_back(EntryLink(e, kChild));
    pending.push_back(EntryLink(e, kLeft));
    pending.push_back(EntryLink(e, kRight));
  }
}

namespace {

// Compares each prefix byte as a code unit, case-sensitively.
bool BeginsWith(const std::u16string& name, std::string_view prefix) {
  if (name.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (name[i] != static_cast<char16_t>(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

// Units above 255 become '?'.
std::string Narrow(const std::u16string& name) {
  std::string text;
  for (char16_t unit : name) text.push_back(unit < 256 ? static_cast<char>(unit) : '?');
  return text;
}

}  // namespace

int32_t TCompoundFile::ChildOf(int32_t storage) const {
  return IsWalkable(EntryType(storage)) ? EntryLink(storage, kChild) : kNone;
}

// Returns the first stream entry (type 2) met in walk order; any fault during the walk gives
// kNone.
int32_t TCompoundFile::FindEntry(int32_t start, std::string_view prefix) const {
  int32_t found = kNone;
  Walk(start, [&](int32_t e) {
    if (EntryType(e) != 2 || !BeginsWith(EntryName(e), prefix)) return false;
    found = e;
    return true;
  });
  return fault_.empty() ? found : kNone;
}

std::string TCompoundFile::FindStream(std::string_view prefix, bool* found) const {
  return FindStreamIn(kNone, prefix, found);
}

// With kNone the search starts at the root entry 0; otherwise at the storage's first child.
std::string TCompoundFile::FindStreamIn(int32_t storage, std::string_view prefix,
                                        bool* found) const {
  if (found) *found = false;
  if (image_.empty()) return {};
  const int32_t e = FindEntry(storage == kNone ? 0 : ChildOf(storage), prefix);
  if (e == kNone) return {};
  std::string bytes = StreamBytes(e);
  if (!fault_.empty()) return {};
  if (found) *found = true;
  return bytes;
}

void TCompoundFile::ListEntries(std::string_view prefix, std::vector<Entry>& list) const {
  ListEntriesIn(kNone, prefix, list);
}

// Lists entries of every walkable type, storages as well as streams.
void TCompoundFile::ListEntriesIn(int32_t storage, std::string_view prefix,
                                  std::vector<Entry>& list) const {
  if (image_.empty()) return;
  Walk(storage == kNone ? 0 : ChildOf(storage), [&](int32_t e) {
    const std::u16string name = EntryName(e);
    if (BeginsWith(name, prefix)) list.push_back({Narrow(name), e});
    return false;
  });
}

std::string TCompoundFile::StreamBytes(int32_t e) const {
  uint64_t offset = 0;
  uint32_t start = 0, size = 0;
  if (!EntryOffset(e, offset) || !ReadU32(offset + kStartSector, start) ||
      !ReadU32(offset + kStreamSize, size)) {
    return {};
  }
  // A size beyond the image cannot be real; refused before any chain is read.
  if (size > image_.size()) {
    SetFault(kStreamTooLong);
    return {};
  }
  return size < kMiniStreamCutoff ? MiniStreamBytes(start, size) : SectorStreamBytes(start, size);
}

std::string TCompoundFile::SectorStreamBytes(uint32_t start, uint32_t size) const {
  std::vector<uint32_t> sectors;
  // Rounds up: 5000 bytes need 10 sectors, the last holding 392 bytes.
  const uint64_t count = (uint64_t{size} + kSectorBytes - 1) / kSectorBytes;
  if (!Chain(start, count, sectors)) return {};
  // A chain shorter than the size calls for is refused, not read in part.
  if (sectors.size() < count) {
    SetFault(kChainShort);
    return {};
  }
  std::string bytes;
  bytes.reserve(size);
  for (uint32_t s : sectors) {
    uint64_t offset = 0;
    SectorOffset(s, offset);
    if (!Append(offset, std::min<uint64_t>(kSectorBytes, size - bytes.size()), bytes)) return {};
  }
  return bytes;
}

// Mini sector m lies in miniStream_[m / 8] at 64 * (m % 8); m = 19 is 192 bytes into
// miniStream_[2].
std::string TCompoundFile::MiniStreamBytes(uint32_t start, uint32_t size) const {
  if (size == 0) return {};
  if (!miniStreamDefined_) {
    SetFault(kNoSmallBlock);
    return {};
  }
  ++pass_;
  const uint64_t perSector = kSectorBytes / kMiniSectorBytes;
  std::string bytes;
  uint32_t m = start;
  while (bytes.size() < size) {
    if (m >= kFirstSpecialSector) {
      SetFault(kChainShort);
      return {};
    }
    if (m >= miniMarks_.size()) {
      SetFault(kBeyondFile);
      return {};
    }
    if (miniMarks_[m] == pass_) {
      SetFault(kChainLoops);
      return {};
    }
    miniMarks_[m] = pass_;
    uint64_t offset = 0;
    SectorOffset(miniStream_[m / perSector], offset);
    offset += kMiniSectorBytes * (m % perSector);
    if (!Append(offset, std::min<uint64_t>(kMiniSectorBytes, size - bytes.size()), bytes))
      return {};
    // The successor is read only while bytes remain, so a chain may end right after its last
    // needed mini sector.
    if (bytes.size() < size && !NextMiniSector(m, m)) {
      SetFault(kBeyondFile);
      return {};
    }
  }
  return bytes;
}

}  // namespace delvorin
