// The window on a large array run: the run of N curves of the scale benchmark
// (bench/scale_run.h) with its settings is opened in the main window on Qt's offscreen
// platform, in a child process, as "delvorin --settings run.settings run.txt" opens it; then
// every page is shown in turn, the graphs are redrawn, the zeroing is switched off and on
// again (each a run of the chain), undone and redone, the kinetics of every flow cell are
// fitted as the Fit button fits them, and the window asks whether the analysis changed (what
// closing it does first). The batch job on the same file and settings (--fit, as the scale
// benchmark runs it) runs in another child, so that what the window adds to it shows.
//
// Usage: delvorin-bench-window-scale [--keep FOLDER] [--no-batch] [--pages] [CURVES...]
//   default 3000 curves; --keep writes the runs into FOLDER (run_N.txt, run_N.settings) and
//   keeps them, reading them from there when they are already written; --pages prints
//   every page switch, not only the median and the slowest. The exit status is 1 when the
//   window or the batch job fails, or no fit ends "Fit OK".
//
// Each step prints its wall-clock time and the processor time of the whole process (the
// graphs draw on two threads), milliseconds; a shared machine's load shows in the first, far
// less in the second. Peak memory is the kernel's account of each child (wait4), and the
// window's resident high-water mark (VmHWM) after each step, so that the step that raised
// it shows.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/batch.h"
#include "core/cpu_clock.h"
#include "core/settings_script.h"
#include "scale_run.h"
#include "ui/fit_progress_dialog.h"
#include "ui/main_form.h"
#include "ui/undo_wiring.h"

namespace {

using namespace delvorin;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ChildCost {
  bool ok = false;
  double cpu = 0;  // s
  double wall = 0;
  double peakMb = 0;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
}

ChildCost ReapChild(pid_t pid, Clock::time_point start) {
  ChildCost cost;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.wall = std::chrono::duration<double>(Clock::now() - start).count();
  cost.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  cost.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

// The resident high-water mark of this process so far, MB (VmHWM).
double ResidentPeakMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// One step's cost: wall-clock and whole-process processor milliseconds.
struct StepCost {
  double wall = 0;
  double cpu = 0;
};

template <typename Step>
StepCost Measure(Step&& step) {
  const auto start = Clock::now();
  const double cpu = ProcessCpuMilliseconds();
  step();
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
          ProcessCpuMilliseconds() - cpu};
}

StepCost MedianOf(std::vector<StepCost> costs) {
  if (costs.empty()) return {};
  auto middle = [&](auto member) {
    std::vector<double> v;
    for (const StepCost& c : costs) v.push_back(c.*member);
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  return {middle(&StepCost::wall), middle(&StepCost::cpu)};
}

StepCost LargestOf(const std::vector<StepCost>& costs) {
  StepCost most;
  for (const StepCost& c : costs) {
    most.wall = std::max(most.wall, c.wall);
    most.cpu = std::max(most.cpu, c.cpu);
  }
  return most;
}

// With the resident high-water mark so far, so that the step that raised it shows.
void PrintStep(const std::string& what, StepCost c) {
  std::printf("  %-36s %7.0f ms wall %7.0f ms CPU, peak %5.0f MB\n", what.c_str(), c.wall, c.cpu,
              ResidentPeakMb());
}

// Shows the page (its controls filled, its graphs given their curves), then paints the
// whole window at once, as it appears to the user: the two parts' costs.
std::pair<StepCost, StepCost> ShowAndPaint(TMainForm& form, const char* page) {
  const StepCost shown = Measure([&] { form.ShowPageNamed(page); });
  return {shown, Measure([&] {
            form.repaint();
            QApplication::processEvents();
          })};
}

// The steps, once the window has loaded the run and applied the settings.
int MeasureWindow(TMainForm& form, Clock::time_point started, bool everyPage) {
  const double upWall = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  PrintStep("window up with the data", {upWall, ProcessCpuMilliseconds()});
  const TMainForm::StartTimes& t = form.Started();
  std::printf("  (the load and its chain run %.0f ms wall of it)\n",
              static_cast<double>(t.loadEnded - t.loadBegan));
  bool ok = form.CommandLineLoaded().value_or(false) && form.host().shownMessages.empty();
  for (const auto& shown : form.host().shownMessages)
    std::fprintf(stderr, "window: %s: %s\n", shown.caption.c_str(), shown.text.c_str());

  std::vector<StepCost> switches, shows, paints;
  std::string slowest;
  for (const char* page : {"Zero", "Crop", "Align", "Ref", "Dmso", "Blank", "Compound", "Bound",
                           "Affinity", "Kinetics", "Result", "Data", "Zero"}) {
    const auto [shown, painted] = ShowAndPaint(form, page);
    shows.push_back(shown);
    paints.push_back(painted);
    switches.push_back({shown.wall + painted.wall, shown.cpu + painted.cpu});
    if (everyPage) PrintStep(page, switches.back());
    if (switches.back().cpu >= LargestOf(switches).cpu) slowest = page;
  }
  PrintStep("page switch (median)", MedianOf(switches));
  PrintStep("page switch (slowest: " + slowest + ")", LargestOf(switches));
  PrintStep("  of which showing the page (median)", MedianOf(shows));
  PrintStep("  of which painting it (median)", MedianOf(paints));

  // The Zero page's two stage graphs drawn again from their curves.
  std::vector<StepCost> redraws;
  for (int k = 0; k < 5; ++k)
    redraws.push_back(Measure([&] {
      form.host().onRepaintGraphs();
      form.repaint();
    }));
  PrintStep("redraw of the Zero page (median)", MedianOf(redraws));

  auto* zero = form.findChild<QAbstractButton*>("ZeroCheck");
  ok = ok && zero && zero->isChecked();
  if (zero) {
    PrintStep("zeroing off (chain run)", Measure([&] {
                zero->click();
                form.repaint();
              }));
    PrintStep("zeroing on (chain run)", Measure([&] {
                zero->click();
                form.repaint();
              }));
    PrintStep("undo", Measure([&] {
                form.Undo().UndoButtonClick();
                form.repaint();
              }));
    PrintStep("redo", Measure([&] {
                form.Undo().RedoButtonClick();
                form.repaint();
              }));
    ok = ok && zero->isChecked();
  }
  int fits = 0;
  PrintStep("fit of every flow cell", Measure([&] { fits = form.FitFlowCells(0); }));
  std::printf("  fits ending \"Fit OK\": %d\n", fits);
  bool changed = false;
  PrintStep("has the analysis changed (close)", Measure([&] { changed = form.AnalysisChanged(); }));
  return ok && fits > 0 && changed ? 0 : 1;
}

// The window in a child process; its report goes to standard output.
ChildCost RunWindow(const fs::path& data, const fs::path& settingsPath, bool everyPage) {
  std::fflush(stdout);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid != 0) return ReapChild(pid, start);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::ifstream in(settingsPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ControlSetting> settings;
  std::string error;
  if (!ParseSettingsText(text.str(), settingsPath.string(), settings, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    _exit(2);
  }
  int argc = 1;
  char name[] = "delvorin-bench-window-scale";
  char* argv[] = {name, nullptr};
  // The offscreen platform's notes on what it cannot do to a window say nothing here.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (!text.startsWith("This plugin does not support") && !text.startsWith("QStandardPaths"))
      std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  });
  QApplication app(argc, argv);
  int code = 1;
  {
    TMainForm form;
    form.host().autoAnswer = true;
    form.host().recordMessages = true;
    form.FitProgressDialog()->closeWhenFinished = true;
    form.SetCommandLineFile(data.string());
    form.SetStartSettings(std::move(settings));
    form.onStartDone = [&] {
      code = MeasureWindow(form, start, everyPage);
      QApplication::exit(0);
    };
    form.resize(1200, 800);
    form.show();
    QApplication::exec();
  }
  std::fflush(nullptr);
  _exit(code);
}

// The batch job on the same file, as the scale benchmark runs it.
ChildCost RunBatchJob(const fs::path& data, const fs::path& settings) {
  std::fflush(stdout);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid != 0) return ReapChild(pid, start);
  std::ostringstream out, err;
  const int code = RunBatch(
      {"--settings", settings.string(), "--fit", "--no-intervals", "--json", data.string()}, out,
      err);
  if (code != kBatchOk) std::fprintf(stderr, "delvorin-batch: %s", err.str().c_str());
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  std::string keep;
  bool batch = true;
  bool everyPage = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--keep") && i + 1 < argc)
      keep = argv[++i];
    else if (!std::strcmp(argv[i], "--no-batch"))
      batch = false;
    else if (!std::strcmp(argv[i], "--pages"))
      everyPage = true;
    else if (std::atoi(argv[i]) >= 4)
      sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty()) sizes = {3000};
  const fs::path folder = keep.empty() ? fs::temp_directory_path() /
                                             ("delvorin_window_bench_" + std::to_string(getpid()))
                                       : fs::path(keep);
  fs::create_directories(folder);
  bool failed = false;
  for (int curves : sizes) {
    bench::ScaleDesign d;
    d.Cycles = curves / d.FlowCells;
    const fs::path data = folder / ("run_" + std::to_string(d.Curves()) + ".txt");
    const fs::path settings = folder / ("run_" + std::to_string(d.Curves()) + ".settings");
    if (!fs::exists(data) || !fs::exists(settings)) {
      std::ofstream(settings) << bench::ScaleSettings(d);
      if (!bench::WriteScaleRun(d, data.string())) {
        std::fprintf(stderr, "cannot write %s\n", data.c_str());
        return 1;
      }
    }
    std::printf("%d curves (%s, %.0f MB of text)\n", d.Curves(), data.c_str(),
                static_cast<double>(fs::file_size(data)) / 1e6);
    const double points = static_cast<double>(d.Curves()) * d.Points;
    ChildCost batchCost;
    if (batch) {
      batchCost = RunBatchJob(data, settings);
      std::printf("  batch job: exit %s, %.2f s CPU, %.2f s wall, peak %.0f MB (%.0f B a point)\n",
                  batchCost.ok ? "0" : "FAILED", batchCost.cpu, batchCost.wall, batchCost.peakMb,
                  batchCost.peakMb * 1048576.0 / points);
      failed = failed || !batchCost.ok;
    }
    const ChildCost window = RunWindow(data, settings, everyPage);
    std::printf("  window: exit %s, %.2f s CPU, %.2f s wall, peak %.0f MB (%.0f B a point)",
                window.ok ? "0" : "FAILED", window.cpu, window.wall, window.peakMb,
                window.peakMb * 1048576.0 / points);
    if (batch) std::printf(", %.0f MB more than the batch job", window.peakMb - batchCost.peakMb);
    std::printf("\n");
    failed = failed || !window.ok;
  }
  if (keep.empty()) fs::remove_all(folder);
  return failed ? 1 : 0;
}
