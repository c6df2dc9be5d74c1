// The binary block of the method file: after the end-of-text byte, the curve count and
// capacity, then per curve its point count, flow cell, injection, times, responses and
// point flags. Integers are 32-bit signed and reals 64-bit IEEE, both little-endian: read
// byte by byte whatever the machine's own order, and written so too except for a curve's
// tables on a little-endian machine, which are copied as they lie in memory.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/analysis.h"
#include "core/curve_sources.h"
#include "io/file_text.h"
#include "io/incoming_store_events.h"
#include "io/method_embedded.h"
#include "io/method_file.h"
#include "io/method_text.h"
#include "io/text_scan.h"

namespace delvorin {

namespace {

constexpr const char* kPoorlyFormatted = "Poorly formated file";
// A capacity may exceed the longest curve a little (readers count lines, not points); a
// block asking for much more than its curves need is damaged.
constexpr int64_t kCapacitySlack = 1024;
// The injection tables get a cell for every injection up to the largest: a number beyond
// any run's (a damaged block) would ask for a table of billions of cells.
constexpr int32_t kMaxInjection = 100000;
// Flow cells 1 to 4, and 0 for a curve of none.
constexpr int32_t kMaxFlowCell = 4;

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

[[maybe_unused]] void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A table of reals or 32-bit integers, each little-endian: copied as it lies in memory on a
// little-endian machine (a large run's curves are hundreds of megabytes), else byte by byte.
template <typename Value>
void PutTable(std::string& out, std::span<const Value> values) {
  static_assert(sizeof(Value) == 4 || sizeof(Value) == 8);
  if constexpr (std::endian::native == std::endian::little) {
    out.append(reinterpret_cast<const char*>(values.data()), values.size_bytes());
  } else {
    for (Value v : values) {
      if constexpr (sizeof(Value) == 8)
        PutU64(out, std::bit_cast<uint64_t>(v));
      else
        PutU32(out, static_cast<uint32_t>(v));
    }
  }
}

// Reads the block's fields in order; every read fails once the bytes run out.
class BlockReader {
 public:
  explicit BlockReader(std::string_view bytes) : bytes_(bytes) {}
  size_t Remaining() const { return bytes_.size() - at_; }
  bool U32(uint32_t& v) {
    if (Remaining() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{Byte(i)} << (8 * i);
    at_ += 4;
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = std::bit_cast<int32_t>(u);
    return true;
  }
  bool F64(double& v) {
    if (Remaining() < 8) return false;
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= uint64_t{Byte(i)} << (8 * i);
    at_ += 8;
    v = std::bit_cast<double>(u);
    return true;
  }

 private:
  uint8_t Byte(int i) const { return static_cast<uint8_t>(bytes_[at_ + static_cast<size_t>(i)]); }
  std::string_view bytes_;
  size_t at_ = 0;
};

struct BlockCurve {
  int32_t flowCell = 0;
  int32_t injection = 0;
  std::vector<double> x, y;
  std::vector<int32_t> flags;
};

// The bytes after the line "Input bin 1:" and the end-of-text byte that follows it;
// nothing when the file has no such line.
std::optional<std::string_view> BlockBytes(std::string_view bytes) {
  MethodText text(MethodTextPart(bytes));
  std::string_view line;
  text.NextLine(line);
  text.NextLine(line);
  while (text.NextLine(line)) {
    if (line.find(':') == std::string_view::npos || !line.starts_with("Input bin 1")) continue;
    const size_t mark = bytes.find('\x1a', text.Position());
    if (mark == std::string_view::npos) return std::string_view();
    return bytes.substr(mark + 1);
  }
  return std::nullopt;
}

bool Refuse(Analysis& a, const char* why) {
  a.host().Message(why, "Load Error", Icon::Warning);
  return false;
}

// Reads every curve of the block, checking each count against the bytes left before
// anything is allocated from it.
bool ReadCurves(Analysis& a, BlockReader& in, int32_t count, int32_t capacity,
                std::vector<BlockCurve>& curves) {
  for (int32_t c = 0; c < count; ++c) {
    int32_t k = 0;
    BlockCurve curve;
    if (!in.I32(k) || !in.I32(curve.flowCell) || !in.I32(curve.injection))
      return Refuse(a, "The embedded data end early");
    // Injections count from 1, as every reader numbers them: an injection 0 has no cell.
    if (curve.injection < 1 || curve.injection > kMaxInjection || curve.flowCell < 0 ||
        curve.flowCell > kMaxFlowCell)
      return Refuse(a, kPoorlyFormatted);
    if (k < 0 || k > capacity)
      return Refuse(a, "A curve of the embedded data has more points than the block holds");
    if (in.Remaining() / 20 < static_cast<size_t>(k))
      return Refuse(a, "The embedded data end early");
    const auto n = static_cast<size_t>(k);
    curve.x.resize(n);
    curve.y.resize(n);
    curve.flags.resize(n);
    for (double& x : curve.x) in.F64(x);
    for (double& y : curve.y) in.F64(y);
    // A time or response that is not a finite number would poison every later stage.
    const auto finite = [](double v) { return std::isfinite(v); };
    if (!std::all_of(curve.x.begin(), curve.x.end(), finite) ||
        !std::all_of(curve.y.begin(), curve.y.end(), finite))
      return Refuse(a, kPoorlyFormatted);
    for (int32_t& f : curve.flags) in.I32(f);
    curves.push_back(std::move(curve));
    a.host().Progress(static_cast<int>(10 * int64_t{c + 1} / count));
  }
  return true;
}

}  // namespace

void EmbeddedBinaryPieces(const CurveStore& store,
                          const std::function<void(std::string_view)>& take) {
  const StageBuffer& raw = store.Raw();
  const CurveInfo& info = store.Info();
  std::string piece(1, '\x1a');
  PutU32(piece, static_cast<uint32_t>(raw.CurveCount));
  PutU32(piece, static_cast<uint32_t>(raw.Capacity));
  take(piece);
  for (int c = 0; c < raw.CurveCount; ++c) {
    const auto cc = static_cast<size_t>(c);
    const auto n = static_cast<size_t>(raw.PointCount[cc]);
    piece.clear();
    PutU32(piece, static_cast<uint32_t>(raw.PointCount[cc]));
    PutU32(piece, static_cast<uint32_t>(cc < info.FlowCell.size() ? info.FlowCell[cc] : 0));
    PutU32(piece, static_cast<uint32_t>(cc < info.Injection.size() ? info.Injection[cc] : 0));
    PutTable(piece, raw.X(c).first(n));
    PutTable(piece, raw.Y(c).first(n));
    PutTable(piece, raw.PointFlags(c).first(n));
    take(piece);
  }
}

size_t EmbeddedBinaryBlockSize(const CurveStore& store) {
  const StageBuffer& raw = store.Raw();
  size_t size = 9;
  for (int c = 0; c < raw.CurveCount; ++c)
    size += 12 + 20 * static_cast<size_t>(raw.PointCount[static_cast<size_t>(c)]);
  return size;
}

void AppendEmbeddedBinaryBlock(const CurveStore& store, std::string& out) {
  // Sized once: the block of a large run is hundreds of megabytes, and a string grown by
  // doubling would hold the old and the new buffer at once.
  out.reserve(out.size() + EmbeddedBinaryBlockSize(store));
  EmbeddedBinaryPieces(store, [&out](std::string_view piece) { out += piece; });
}

std::string EmbeddedBinaryBlock(const CurveStore& store) {
  std::string out;
  AppendEmbeddedBinaryBlock(store, out);
  return out;
}

bool ReadEmbeddedBinaryBytes(Analysis& a, std::string_view bytes) {
  const std::optional<std::string_view> block = BlockBytes(bytes);
  if (!block) return false;
  BlockReader in(*block);
  int32_t count = 0, capacity = 0;
  if (!in.I32(count) || !in.I32(capacity)) return Refuse(a, "The embedded data end early");
  if (count <= 0 || capacity < 2) return Refuse(a, kPoorlyFormatted);
  // Each curve takes at least its three whole numbers.
  if (in.Remaining() / 12 < static_cast<size_t>(count))
    return Refuse(a, "The embedded data end early");
  std::vector<BlockCurve> curves;
  curves.reserve(static_cast<size_t>(count));
  if (!ReadCurves(a, in, count, capacity, curves)) return false;
  size_t longest = 2;
  for (const BlockCurve& curve : curves) longest = std::max(longest, curve.x.size());
  if (capacity > static_cast<int64_t>(longest) + kCapacitySlack) return Refuse(a, kPoorlyFormatted);

  IncomingStoreEvents events(a.host());
  CurveStore incoming(&events);
  if (!incoming.AllocateStage(StageRaw, count, capacity)) return false;
  StageBuffer& raw = incoming.Raw();
  CurveInfo& info = incoming.Info();
  for (int c = 0; c < count; ++c) {
    const auto cc = static_cast<size_t>(c);
    const BlockCurve& curve = curves[cc];
    raw.PointCount[cc] = static_cast<int32_t>(curve.x.size());
    info.FlowCell[cc] = curve.flowCell;
    info.Injection[cc] = curve.injection;
    std::copy(curve.x.begin(), curve.x.end(), raw.X(c).begin());
    std::copy(curve.y.begin(), curve.y.end(), raw.Y(c).begin());
    std::copy(curve.flags.begin(), curve.flags.end(), raw.PointFlags(c).begin());
  }
  // The curves the method holds came from the data file it names.
  NoteCurveSources(incoming.Info(), a.DataFilePath);
  a.Store.TakeRawFrom(incoming);
  return true;
}

bool ReadEmbeddedBinary(Analysis& a, const std::string& path) {
  const std::optional<FileText> bytes = ReadFileText(path, textscan::kMaxTextBytes);
  if (!bytes) {
    a.host().Message(kMethodOpenFailure, kFileLoadError, Icon::Warning);
    return false;
  }
  return ReadEmbeddedBinaryBytes(a, bytes->View());
}

}  // namespace delvorin
