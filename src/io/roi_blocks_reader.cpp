// ROI tables: one block per flow cell, each a "Time\tROI..." title and rows of a time in
// minutes and one value per ROI column, ended by an empty line. The instrument ends its
// lines with LF CR.
#include <algorithm>
#include <cmath>
#include <vector>

#include "io/text_readers.h"
#include "io/text_scan.h"

namespace delvorin {
namespace {

using namespace textscan;

// Flow cells are numbered 1 to 4, so a file cannot hold more blocks than that.
constexpr int kMaxBlocks = 4;
constexpr std::string_view kBlockTitle = "Time\tROI";

// Lines end at the carriage return; the line feeds around it belong to no line. A file
// without any carriage return (converted to Unix line ends) is split at its line feeds.
class RoiLines {
 public:
  RoiLines(std::string_view text, size_t pos)
      : text_(text), pos_(pos), end_(text.find('\r') != std::string_view::npos ? '\r' : '\n') {}
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    size_t stop = text_.find(end_, pos_);
    if (stop == std::string_view::npos) stop = text_.size();
    line = text_.substr(pos_, stop - pos_);
    const size_t first = line.find_first_not_of('\n');
    line = first == std::string_view::npos ? std::string_view() : line.substr(first);
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    pos_ = stop == text_.size() ? stop : stop + 1;
    return true;
  }
  size_t Position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_;
  char end_;
};

struct Block {
  int64_t columns = 0;  // ROI columns
  int64_t lines = 0;
  size_t dataStart = 0;
};

bool FindBlocks(std::string_view text, std::vector<Block>& blocks) {
  size_t search = 0;
  while (true) {
    const size_t title = text.find(kBlockTitle, search);
    if (title == std::string_view::npos) return true;
    if (blocks.size() == kMaxBlocks) return false;
    RoiLines lines(text, title + kBlockTitle.size());
    std::string_view line;
    lines.Next(line);
    Block block;
    block.columns = static_cast<int64_t>(std::count(line.begin(), line.end(), '\t'));
    block.dataStart = lines.Position();
    size_t blockEnd = lines.Position();
    while (lines.Next(line) && !line.empty()) {
      ++block.lines;
      blockEnd = lines.Position();
    }
    blocks.push_back(block);
    search = blockEnd;
  }
}

std::string_view WithoutBlanks(std::string_view cell) {
  const size_t first = cell.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

// The value cells of a row, each with the row's time in minutes. A curve never gets a
// point with a made-up time or response: a cell that is not a number gives no point and
// is counted for the load's notes.
void ReadRow(std::string_view line, int64_t columns, int firstCurve, ReadContext& context) {
  StageBuffer& raw = context.Store.Raw();
  size_t tab = line.find('\t');
  const std::string_view time = WithoutBlanks(line.substr(0, tab));
  for (int m = 0; m < columns && tab != std::string_view::npos; ++m) {
    const size_t start = tab + 1;
    tab = line.find('\t', start);
    const std::string_view cell =
        WithoutBlanks(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    const int c = firstCurve + m;
    double minutes = 0;
    double value = 0;
    PointRead read = ReadPoint(time, cell, minutes, value);
    if (read == PointRead::Point && !std::isfinite(minutes * 60.0)) read = PointRead::NotNumber;
    if (read == PointRead::NotNumber) context.Notes.NotNumber(c);
    int32_t& points = raw.PointCount[static_cast<size_t>(c)];
    if (read != PointRead::Point || points >= raw.Capacity) continue;
    raw.X(c)[static_cast<size_t>(points)] = minutes * 60.0;
    raw.Y(c)[static_cast<size_t>(points)] = value;
    ++points;
  }
}

void ReadBlock(std::string_view text, const Block& block, int blockIndex, int firstCurve,
               ReadContext& context, ProgressMeter& meter, int64_t& linesDone) {
  StageBuffer& raw = context.Store.Raw();
  RoiLines lines(text, block.dataStart);
  std::string_view line;
  for (int64_t k = 0; k < block.lines && lines.Next(line); ++k) {
    ReadRow(line, block.columns, firstCurve, context);
    meter.After(++linesDone);
  }
  CurveInfo& info = context.Store.Info();
  for (int m = 0; m < block.columns; ++m) {
    const int c = firstCurve + m;
    const auto i = static_cast<size_t>(c);
    info.Injection[i] = m + 1;
    info.FlowCell[i] = blockIndex + 1;
    info.Analyte[i] = 1;
    const auto x = raw.X(c);
    info.SampleInterval[i] = raw.PointCount[i] >= 2 ? x[1] - x[0] : 0.0;
  }
}

}  // namespace

bool ReadRoiBlocksText(std::string_view text, ReadContext& context) {
  if (LooksBinary(text)) return Refuse(context, kUnreadableFormat, kFileReadError);
  std::vector<Block> blocks;
  if (!FindBlocks(text, blocks) || blocks.empty()) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  // Every block gets curves of its own, all with room for the longest block, so a second
  // block larger than the first is read whole instead of overrunning the first's room.
  int64_t curves = 0;
  int64_t capacity = 0;
  int64_t totalLines = 0;
  for (const Block& block : blocks) {
    if (block.columns < 1 || block.lines < 1) return Refuse(context, kPoorlyFormatted, kLoadError);
    curves += block.columns;
    capacity = std::max(capacity, block.lines);
    totalLines += block.lines;
  }
  if (!FitsPointBudget(curves, capacity, text.size())) {
    return Refuse(context, kUnreadableFormat, kFileReadError);
  }
  context.Store.FreeStagesFrom(StageRaw);
  if (!context.Store.AllocateStage(StageRaw, static_cast<int>(curves),
                                   static_cast<int>(capacity))) {
    return false;
  }
  ProgressMeter meter(context.Ui, totalLines);
  int64_t linesDone = 0;
  int firstCurve = 0;
  for (size_t b = 0; b < blocks.size(); ++b) {
    ReadBlock(text, blocks[b], static_cast<int>(b), firstCurve, context, meter, linesDone);
    firstCurve += static_cast<int>(blocks[b].columns);
  }
  return true;
}

bool ReadRoiBlocks(const std::string& path, ReadContext& context) {
  const auto text = LoadFile(path, context);
  return text && ReadRoiBlocksText(*text, context);
}

}  // namespace delvorin
