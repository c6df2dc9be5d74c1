// Pipeline run benchmark: a run of 1,620 curves x 3,001 points (405 injections on four flow
// cells) with zero, align, reference, blank and bound on, set through the controls by
// name; then the whole pipeline is run again from stage 0, as every change of the Data
// page's settings does, and timed. Each stage's share comes from the busy pointer the
// pipeline shows for it.
//
// Usage: delvorin-bench-pipeline-run [repeats]   (default 9)
#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/cpu_clock.h"
#include "core/host.h"
#include "pipeline_run.h"

namespace {

using namespace delvorin;
using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 150.0;

double WallMs() {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// Notes the thread's CPU time at which each stage starts (the busy pointer is set before a stage
// from 2 on runs, and to 0 when the run ends).
class TimingHost : public QuietHost {
 public:
  void Message(std::string_view text, std::string_view caption, Icon) override {
    std::fprintf(stderr, "the run said: %.*s (%.*s)\n", static_cast<int>(text.size()), text.data(),
                 static_cast<int>(caption.size()), caption.data());
  }
  void SetBusyPointer(int stage) override {
    if (stage >= 0 && stage <= kLastStage) marks.push_back({stage, ThreadCpuMilliseconds()});
  }
  struct Mark {
    int stage;
    double ms;
  };
  std::vector<Mark> marks;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  TimingHost host;
  Analysis a(host);
  const bench::PipelineRunDesign design;
  const std::string error = bench::PreparePipelineRun(a, design);
  if (!error.empty()) {
    std::fprintf(stderr, "setting up the run failed: %s\n", error.c_str());
    return 2;
  }
  std::printf("Pipeline run: %d curves x %d points; slots after the run:\n",
              a.Store.RawCurveCount(), design.Points);
  for (int k = 0; k <= kLastStage; ++k) {
    const StageBuffer& s = a.Store.Slot(k);
    if (s.Allocated())
      std::printf("  %2d %-10s %5d curves, capacity %d\n", k, std::string(StageTitle[k]).c_str(),
                  s.CurveCount, s.Capacity);
  }
  for (int k : {StageZero, StageAlign, StageReference, StageBlank, StageBound}) {
    if (!a.Store.Slot(k).Allocated()) {
      std::fprintf(stderr, "stage %d left no slot: the run is not what it should be\n", k);
      return 2;
    }
  }

  std::vector<double> cpu, wall, both;
  std::array<std::vector<double>, kLastStage + 2> stageMs;
  for (int r = 0; r < repeats; ++r) {
    host.marks.clear();
    const double p0 = ProcessCpuMilliseconds();
    const double c0 = ThreadCpuMilliseconds();
    const double w0 = WallMs();
    a.RunPipeline(StageRaw);
    const double w1 = WallMs();
    const double c1 = ThreadCpuMilliseconds();
    cpu.push_back(c1 - c0);
    wall.push_back(w1 - w0);
    both.push_back(ProcessCpuMilliseconds() - p0);
    // Stage k's time runs from its mark to the next; stages 0 and 1 from the start.
    std::array<double, kLastStage + 2> share{};
    double from = c0;
    int stage = 0;
    for (const auto& m : host.marks) {
      share[static_cast<size_t>(stage)] += m.ms - from;
      from = m.ms;
      stage = m.stage == 0 ? kLastStage + 1 : m.stage;
    }
    share[static_cast<size_t>(stage)] += c1 - from;
    for (size_t k = 0; k < share.size(); ++k) stageMs[k].push_back(share[k]);
  }

  uint64_t digest = 0;
  for (int k = 0; k < kSlotCount; ++k) digest = digest * 31 + bench::SlotDigest(a.Store.Slot(k));
  std::printf("slots' digest %016" PRIx64 "\n\n", digest);

  std::printf("median CPU time per stage (ms):\n");
  std::printf("  cut and colour %.1f\n", Median(stageMs[0]));
  for (int k = StageZero; k <= kLastStage; ++k) {
    const double ms = Median(stageMs[static_cast<size_t>(k)]);
    if (ms >= 0.05) std::printf("  %2d %-10s %.1f\n", k, std::string(StageTitle[k]).c_str(), ms);
  }
  const double median = Median(cpu);
  const double best = *std::min_element(cpu.begin(), cpu.end());
  std::printf("\nRunPipeline(0), %d runs:\n", repeats);
  std::printf("  CPU time of the calling thread: median %.1f ms, best %.1f ms\n", median, best);
  std::printf("  CPU time of both threads:       median %.1f ms, best %.1f ms\n", Median(both),
              *std::min_element(both.begin(), both.end()));
  std::printf("  wall time:                      median %.1f ms, best %.1f ms\n", Median(wall),
              *std::min_element(wall.begin(), wall.end()));
  // The stages hand half of their curves to a second thread: on a machine whose other core
  // is busy with other work the wall time waits for it, so the goal is judged, as in the
  // other benchmarks, on the calling thread's CPU time.
  const bool met = median < kGoalMs;
  std::printf("goal: under %.0f ms: %s (%.1f ms)\n", kGoalMs, met ? "met" : "MISSED", median);
  return met ? 0 : 1;
}
