// Load benchmark: a 75 MB tab-separated export of 1 600 curves (400 cycles on four flow
// cells, titled X/Y pairs with 6 to 8 significant digits) is written to a temporary folder
// and read the way the loader reads it: the file's bytes, the reader chosen from the first
// line, that reader into a curve store (on two threads where the machine has two cores). The same
// file is then read by pandas.read_csv (sep='\t') in a Python subprocess, timing only the read
// inside Python, and the ratio of the two times is printed.
//
// Each side is timed by the processor time of its whole process (every thread of it added
// up), so that the figure is the work one core does, and other users of a shared machine
// count as little as possible; wall-clock times are printed beside them. The reading speed
// is the file's megabytes per second of that processor time.
//
// Usage: delvorin-bench-load [repeats [megabytes]]   (default 5 runs, of which the best and
// the median are shown, on 75 MB; a smaller file suits a profiler)
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "core/curve_store.h"
#include "core/host.h"
#include "io/file_text.h"
#include "io/format_detection.h"
#include "io/read_context.h"
#include "io/text_dispatch.h"

namespace {

using namespace delvorin;
using Clock = std::chrono::steady_clock;

constexpr int kFlowCells = 4;
constexpr int kCycles = 400;
constexpr int kCurves = kFlowCells * kCycles;

class SilentHost : public QuietHost {
 public:
  void Message(std::string_view text, std::string_view caption, Icon) override {
    std::fprintf(stderr, "reader said: %.*s (%.*s)\n", static_cast<int>(text.size()), text.data(),
                 static_cast<int>(caption.size()), caption.data());
  }
};

// A small fixed generator, so every run writes the same file.
struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  double Uniform() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) * 0x1.0p-53;
  }
};

// Writes the table; returns the number of data lines.
int WriteExport(const std::string& path, size_t targetBytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::string line;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    for (int cell = 1; cell <= kFlowCells; ++cell) {
      char title[64];
      std::snprintf(title, sizeof title, "230415a Fc=%d - %d", cell, cycle);
      line += std::string(line.empty() ? "" : "\t") + title + "_X\t" + title + "_Y";
    }
  }
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), f);
  size_t bytes = line.size();

  Random random;
  std::vector<double> level(kCurves);
  for (double& l : level) l = 50.0 + 300.0 * random.Uniform();
  int lines = 0;
  for (; bytes < targetBytes; ++lines) {
    line.clear();
    const double t = -60.0 + 0.1 * lines;
    for (int c = 0; c < kCurves; ++c) {
      // Each cycle's clock starts a little apart; responses rise after the injection at 0 s.
      const double x = t + 0.01 * (c % 7);
      const double bound =
          x > 0 ? level[static_cast<size_t>(c)] * (1.0 - 1.0 / (1.0 + 0.02 * x)) : 0;
      const double y = 1000.0 * (c % kFlowCells) + bound + 0.3 * (random.Uniform() - 0.5);
      char pair[64];
      const int n = std::snprintf(pair, sizeof pair, "%s%.2f\t%.7g", c == 0 ? "" : "\t", x, y);
      line.append(pair, static_cast<size_t>(n));
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
    bytes += line.size();
  }
  std::fclose(f);
  return lines;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Processor time of the whole process, all its threads.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct LoadTimes {
  double file = 0;   // reading the bytes, processor time
  double table = 0;  // choosing and running the reader, processor time
  double wall = 0;   // both, wall clock
  double Total() const { return file + table; }
};

bool LoadOnce(const std::string& path, LoadTimes& times, int64_t& points) {
  const auto start = Clock::now();
  const double cpuStart = ProcessSeconds();
  const auto text = ReadFileText(path, size_t{1} << 30);  // as the loader reads a file
  const double cpuRead = ProcessSeconds();
  if (!text) return false;
  SilentHost host;
  CurveStore store;
  ReadContext context{store, host, true, {}, [](double) {}};
  const std::string_view all(*text);
  const ReaderChoice choice = ChooseReader(all.substr(0, all.find('\n')));
  const bool ok = ReadTextTable(choice, all, context) == TextReadResult::Read;
  const double cpuDone = ProcessSeconds();
  times.wall = Seconds(Clock::now() - start);
  times.file = cpuRead - cpuStart;
  times.table = cpuDone - cpuRead;
  points = 0;
  for (int32_t p : store.Raw().PointCount) points += p;
  return ok && store.Raw().CurveCount == kCurves;
}

struct PandasTimes {
  double cpu = -1;  // processor time of the Python process during the read
  double wall = -1;
};

// pandas.read_csv on the file, timed inside Python; negative when Python or pandas fail.
PandasTimes PandasSeconds(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c \"import sys, time, pandas; t = time.perf_counter(); "
      "c = time.process_time(); frame = pandas.read_csv(sys.argv[1], sep='\\t'); "
      "print(time.process_time() - c, time.perf_counter() - t, frame.shape[0], "
      "frame.shape[1])\" '" +
      path + "'";
  PandasTimes times;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return times;
  long rows = 0;
  long columns = 0;
  if (std::fscanf(pipe, "%lf %lf %ld %ld", &times.cpu, &times.wall, &rows, &columns) != 4) {
    times = PandasTimes{};
  }
  pclose(pipe);
  if (times.cpu >= 0) std::printf("  pandas frame: %ld rows x %ld columns\n", rows, columns);
  return times;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const double megabytes = argc > 2 ? std::atof(argv[2]) : 75.0;
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("delvorin_load_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / "export_1600_curves.txt").string();

  const int lines = WriteExport(path, static_cast<size_t>(std::max(1.0, megabytes) * 1e6));
  std::printf("file: %s\n  %.1f MB, %d curves, %d data lines\n", path.c_str(),
              static_cast<double>(fs::file_size(path)) / 1e6, kCurves, lines);

  const double megabytesRead = static_cast<double>(fs::file_size(path)) / 1e6;
  std::vector<double> totals;
  std::vector<double> tables;
  std::vector<double> walls;
  int64_t points = 0;
  for (int r = 0; r < repeats; ++r) {
    LoadTimes times;
    if (!LoadOnce(path, times, points)) {
      std::fprintf(stderr, "the export did not load\n");
      fs::remove_all(folder);
      return 1;
    }
    totals.push_back(times.Total());
    tables.push_back(times.table);
    walls.push_back(times.wall);
  }
  const double best = *std::min_element(totals.begin(), totals.end());
  std::printf("delvorin (ChooseReader + ReadTextTable, %" PRId64 " points), %d runs:\n", points,
              repeats);
  std::printf("  load   processor best %.3f s  median %.3f s  (reader alone: best %.3f s)\n", best,
              Median(totals), *std::min_element(tables.begin(), tables.end()));
  std::printf("  speed  best %.0f MB/s  median %.0f MB/s of processor time\n", megabytesRead / best,
              megabytesRead / Median(totals));
  std::printf("  wall   best %.3f s  median %.3f s\n",
              *std::min_element(walls.begin(), walls.end()), Median(walls));

  std::vector<double> pandasCpu;
  std::vector<double> pandasWall;
  for (int r = 0; r < std::min(repeats, 3); ++r) {
    const PandasTimes s = PandasSeconds(path);
    if (s.cpu < 0) break;
    pandasCpu.push_back(s.cpu);
    pandasWall.push_back(s.wall);
  }
  if (pandasCpu.empty()) {
    std::printf("pandas.read_csv: not available\n");
  } else {
    const double pandasBest = *std::min_element(pandasCpu.begin(), pandasCpu.end());
    std::printf(
        "pandas.read_csv(sep='\\t'), %zu runs:\n  read   processor best %.3f s  median %.3f s"
        "\n  wall   best %.3f s  median %.3f s\n",
        pandasCpu.size(), pandasBest, Median(pandasCpu),
        *std::min_element(pandasWall.begin(), pandasWall.end()), Median(pandasWall));
    std::printf("ratio pandas / delvorin (processor time): best times %.2f, median times %.2f\n",
                pandasBest / best, Median(pandasCpu) / Median(totals));
  }
  fs::remove_all(folder);
  return 0;
}
