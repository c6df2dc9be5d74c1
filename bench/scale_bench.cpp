// Scale benchmark: an array instrument's run of N curves (bench/scale_run.h) is written to a
// temporary folder and the batch job runs on it end to end, in a child process of this
// program that calls the batch command's own entry (RunBatch): the load, the processing
// chain, the affinity fit and one global "ka kd" fit per flow cell (--fit --no-intervals
// --json). The same file then goes to bench/scale_lmfit.py (NumPy, pandas and lmfit doing
// the same job) under /usr/bin/python3. Each job runs in a process of its own, so that its
// processor time (user and system, every thread) and its peak resident memory are the
// kernel's own account of it (wait4), and a job's memory never counts in the next one's.
//
// Usage: delvorin-bench-scale [--quick] [--no-peer] [CURVES...]
//   default 1000 3000 10000 curves; --quick 40 and 120 (proves the program works; ctest)
//
// The table gives, per N, processor time, wall time, peak memory and memory per loaded
// point of both, and at the end the growth exponents (the slope of log time and log memory
// against log N). The digest of the batch's --json report (FNV-1a) says whether a change
// left every result as it was.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "scale_run.h"

namespace {

using namespace delvorin;
namespace fs = std::filesystem;

struct JobCost {
  bool ok = false;
  double cpu = 0;   // s, user + system of every thread
  double wall = 0;  // s
  double peakMb = 0;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
}

// Waits for the child and takes its account from the kernel.
JobCost Reap(pid_t pid, std::chrono::steady_clock::time_point start) {
  JobCost cost;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  cost.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

// The batch job in a child process, in the folder of its files (so that the report, which
// names the data file, is the same from run to run); the --json report goes to jsonPath.
JobCost RunDelvorin(const fs::path& folder, const std::string& data, const std::string& settings,
                    const std::string& jsonPath) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    fs::current_path(folder);
    std::ostringstream out;
    std::ostringstream err;
    const int code =
        RunBatch({"--settings", settings, "--fit", "--no-intervals", "--json", data}, out, err);
    std::ofstream(jsonPath, std::ios::binary) << out.str();
    if (code != kBatchOk) std::fprintf(stderr, "delvorin-batch: %s", err.str().c_str());
    std::fflush(nullptr);
    _exit(code);
  }
  return Reap(pid, start);
}

// The Python peer in a child process; its one-line summary goes to summaryPath.
JobCost RunPeer(const std::string& script, const std::string& data,
                const std::string& summaryPath) {
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    execl("/usr/bin/python3", "python3", script.c_str(), data.c_str(), summaryPath.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return Reap(pid, start);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

uint64_t TextDigest(const std::string& text) {
  uint64_t value = 0xcbf29ce484222325ull;
  for (unsigned char ch : text) {
    value ^= ch;
    value *= 0x100000001b3ull;
  }
  return value;
}

// Counts the kinetic fits of the report that ended "Fit OK" (status 0) and the affinity
// records with a status text "Fit OK".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Least-squares slope of log(value) on log(n).
double GrowthExponent(const std::vector<double>& n, const std::vector<double>& value) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const auto m = static_cast<double>(n.size());
  for (size_t i = 0; i < n.size(); ++i) {
    const double x = std::log(n[i]);
    const double y = std::log(value[i]);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  const double d = m * sxx - sx * sx;
  return d > 0 ? (m * sxy - sx * sy) / d : 0.0;
}

struct Row {
  int curves = 0;
  double points = 0;
  JobCost ours;
  JobCost peer;
};

void PrintRow(const Row& r) {
  std::printf("| %d | %.3g M | %.2f s | %.2f s | %.0f MB | %.0f B |", r.curves, r.points / 1e6,
              r.ours.cpu, r.ours.wall, r.ours.peakMb, r.ours.peakMb * 1048576.0 / r.points);
  if (r.peer.ok)
    std::printf(" %.2f s | %.2f s | %.0f MB | %.0f B | %.1f | %.2f |\n", r.peer.cpu, r.peer.wall,
                r.peer.peakMb, r.peer.peakMb * 1048576.0 / r.points, r.peer.cpu / r.ours.cpu,
                r.peer.peakMb / r.ours.peakMb);
  else
    std::printf(" not run | | | | | |\n");
}

void PrintExponents(const std::vector<Row>& rows) {
  if (rows.size() < 2) return;
  std::vector<double> n, cpu, wall, mem, pcpu, pmem;
  bool peer = true;
  for (const Row& r : rows) {
    n.push_back(r.curves);
    cpu.push_back(r.ours.cpu);
    wall.push_back(r.ours.wall);
    mem.push_back(r.ours.peakMb);
    pcpu.push_back(r.peer.cpu);
    pmem.push_back(r.peer.peakMb);
    peer = peer && r.peer.ok;
  }
  std::printf(
      "\ngrowth exponents (time or memory ~ N^e): delvorin CPU %.2f, wall %.2f, memory %.2f",
      GrowthExponent(n, cpu), GrowthExponent(n, wall), GrowthExponent(n, mem));
  if (peer)
    std::printf("; script CPU %.2f, memory %.2f", GrowthExponent(n, pcpu), GrowthExponent(n, pmem));
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  bool quick = false;
  bool peer = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quick"))
      quick = true;
    else if (!std::strcmp(argv[i], "--no-peer"))
      peer = false;
    else if (std::atoi(argv[i]) >= 4)
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty())
    sizes = quick ? std::vector<int>{40, 120} : std::vector<int>{1000, 3000, 10000};
  const std::string script = std::string(DELVORIN_BENCH_SOURCE_DIR) + "/scale_lmfit.py";
  const fs::path folder =
      fs::temp_directory_path() / ("delvorin_scale_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);

  std::vector<Row> rows;
  bool failed = false;
  for (int curves : sizes) {
    bench::ScaleDesign d;
    d.Cycles = curves / d.FlowCells;
    const std::string dataName = "run_" + std::to_string(curves) + ".txt";
    const std::string data = (folder / dataName).string();
    const std::string settings = (folder / "run.settings").string();
    const std::string json = (folder / "report.json").string();
    const std::string summary = (folder / "peer.txt").string();
    if (!bench::WriteScaleRun(d, data)) {
      std::fprintf(stderr, "cannot write %s\n", data.c_str());
      failed = true;
      break;
    }
    std::ofstream(settings) << bench::ScaleSettings(d);
    Row r;
    r.curves = d.Curves();
    r.points = static_cast<double>(d.Curves()) * d.Points;
    r.ours = RunDelvorin(folder, dataName, "run.settings", json);
    const std::string report = FileText(json);
    // Each of flow cells 2 to 4 has its affinity fit and its kinetic fit.
    const int fitsOk = Count(report, "\"Fit OK\"");
    std::printf(
        "%d curves, %.0f MB of text: delvorin exit %s, %d fits \"Fit OK\", report digest "
        "%016llx\n",
        r.curves, static_cast<double>(fs::file_size(data)) / 1e6, r.ours.ok ? "0" : "FAILED",
        fitsOk, static_cast<unsigned long long>(TextDigest(report)));
    failed = failed || !r.ours.ok || fitsOk < 2 * (d.FlowCells - 1);
    if (peer) {
      r.peer = RunPeer(script, data, summary);
      std::printf("  script: %s", r.peer.ok ? FileText(summary).c_str() : "not available\n");
    }
    fs::remove(data);
    rows.push_back(r);
  }
  fs::remove_all(folder);

  std::printf(
      "\n| curves | points | CPU | wall | peak memory | per point | script CPU | script wall | "
      "script memory | per point | CPU script / delvorin | memory script / delvorin |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows) PrintRow(r);
  PrintExponents(rows);
  return failed ? 1 : 0;
}
