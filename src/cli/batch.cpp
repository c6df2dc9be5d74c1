#include "cli/batch.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "cli/batch_host.h"
#include "cli/batch_kinetics.h"
#include "cli/batch_report.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "io/titled_pairs_writer.h"

namespace delvorin {

namespace {

struct SlotOutput {
  int slot = -1;
  std::string path;
};

struct BatchOptions {
  std::string file;
  // Settings in groups: the pipeline runs after each group, as the window runs it after a
  // change (--run closes a group).
  std::vector<std::vector<ControlSetting>> settings = std::vector<std::vector<ControlSetting>>(1);
  bool json = false;
  SlotOutput out;
  std::vector<SlotOutput> pngs;
  bool help = false;
  bool fit = false;
  int fitCell = 0;  // 0: every flow cell with a model
};

bool ParseSlot(const std::string& text, int& slot) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), slot);
  return ec == std::errc() && end == text.data() + text.size() && slot >= 0 && slot <= 12;
}

bool ReadSettingsFile(const std::string& path, std::vector<ControlSetting>& settings,
                      std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the settings file \"" + path + "\"";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseSettingsText(text.str(), path, settings, error);
}

// False with error for anything the command cannot take.
bool ParseArguments(const std::vector<std::string>& args, BatchOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto next = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = arg + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--json") {
      o.json = true;
    } else if (arg == "--fit") {
      o.fit = true;
      if (i + 1 < args.size() && args[i + 1].size() == 1 && args[i + 1][0] >= '1' &&
          args[i + 1][0] <= '4')
        o.fitCell = args[++i][0] - '0';
    } else if (arg == "--run") {
      o.settings.emplace_back();
    } else if (arg == "--set") {
      const std::string* value = next("NAME=VALUE");
      ControlSetting setting;
      if (!value || !ParseSetting(*value, setting, error)) return false;
      setting.origin = "--set " + *value;
      o.settings.back().push_back(std::move(setting));
    } else if (arg == "--settings") {
      const std::string* path = next("a file");
      if (!path || !ReadSettingsFile(*path, o.settings.back(), error)) return false;
    } else if (arg == "--slot") {
      const std::string* value = next("a slot number");
      if (!value || !ParseSlot(*value, o.out.slot)) {
        if (error.empty()) error = "--slot takes a slot number from 0 to 12";
        return false;
      }
    } else if (arg == "--out") {
      const std::string* path = next("a file");
      if (!path) return false;
      o.out.path = *path;
    } else if (arg == "--png") {
      const std::string* slot = next("a slot number and a file");
      const std::string* path = slot ? next("a file") : nullptr;
      SlotOutput png;
      if (!path || !ParseSlot(*slot, png.slot)) {
        if (error.empty()) error = "--png takes a slot number from 0 to 12 and a file";
        return false;
      }
      png.path = *path;
      o.pngs.push_back(png);
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else if (o.file.empty()) {
      o.file = arg;
    } else {
      error = "one data file only (got \"" + o.file + "\" and \"" + arg + "\")";
      return false;
    }
  }
  if (o.help) return true;
  if (o.file.empty()) error = "no data file given";
  if ((o.out.slot >= 0) != !o.out.path.empty()) error = "--slot and --out go together";
  for (const std::vector<ControlSetting>& group : o.settings)
    for (const ControlSetting& s : group) {
      const std::string base = s.name.substr(0, s.name.find('['));
      if (!Controls().Find(base)) error = s.origin + ": unknown control \"" + base + "\"";
    }
  return error.empty();
}

bool WriteSlot(const Analysis& a, const SlotOutput& slot, std::ostream& err) {
  if (!a.Store.Slot(slot.slot).Allocated()) {
    err << "delvorin-batch: slot " << slot.slot << " is empty (its stage is off or failed)\n";
    return false;
  }
  if (!WriteTextFileAtomically(slot.path, TitledPairsText(a.Store, slot.slot, {}))) {
    err << "delvorin-batch: cannot write \"" << slot.path << "\"\n";
    return false;
  }
  return true;
}

}  // namespace

std::string BatchUsage() {
  return R"(usage: delvorin-batch [options] FILE

Loads FILE as the Load button of the window does (same format detection, same readers,
same messages), runs the processing pipeline and reports.

options:
  --set NAME=VALUE   set a control of the pages by its name, through its own handler;
                     repeatable, applied after the load in the order given, then the
                     pipeline runs once from the start. Controls:
                       edit box      --set StockConcBox=10u
                       check box     --set ZeroCheck=1        (1/0, true/false, on/off)
                       radio button  --set Ref1Button=1
                       radio group   --set DMSOGroup=1        (item index)
                       tab set, list --set FitFcTab=2         (item index)
                       up-down       --set RowUpDown=6
                       table cell    --set SchemeGrid[B3]=250n
                                     --set CompoundGrid[B1]=250 (analyte 1's MW)
  --settings FILE    read NAME=VALUE lines from FILE (lines starting with # are comments)
                     and apply them like --set, in their place among the --set options
  --run              run the pipeline on the settings given so far, as the window runs it
                     after each change; the settings that follow apply to its result
                     (--set CropCheck=1 --run --set CropCheck=0 ticks Crop and unticks it)
  --fit [N]          after the settings and the pipeline run, fit the kinetics of every
                     flow cell with a kinetic model, in tab order, as the Fit button of
                     the Kinetics page does (Estimate, then the fit); with N (1 to 4)
                     only flow cell N. Choose the model with the page's controls:
                       --set KinFcTab=1 --set KinkakdButton=1   (flow cell 2, "ka kd")
                       KinkdButton, KinkakdButton, KinkmkakdButton, NoKinButton
                       --run --set KineticsGrid[B1]=2e5   a start value in the table,
                                     which has its rows once the pipeline ran with the
                                     model (column A holds the row names, B the first
                                     parameter); KineticsGrid[A1]=1 presses row 1's switch
                     and the options dialog's (MaxItersBox, RestartKinCheck, ...)
  --json             print a summary on standard output: the file, the reader, every
                     message shown, the loaded curves, the curve count of every slot,
                     the solvent calibration of each flow cell, the bound responses,
                     the affinity fit of every flow cell whose fit is on (one record
                     per flow cell and analyte), the kinetics of every flow cell with a
                     model ("kinetics": model, fit status, iterations, residual sd, ka-kd
                     correlation, rates at a bound, residual sd / noise of the Zero
                     window; "kineticsRows": each table row's curves and parameters with
                     their sds and texts, KD or t1/2, residual sd), the pages' warnings
                     and the time windows of the Align, Dmso and Bound pages (with the
                     values the user set, while the data's time range holds a window
                     forced)
  --slot K --out F   write the curves of slot K (0 loaded data .. 12) to F as a titled
                     pair table, which the loader reads back
  --png K F          draw the graph of slot K as the window shows it into the PNG file F
  --help             this text

Messages that the window would show in a box are printed to standard error.
exit status: 0 success, 1 the file could not be read, 2 usage error (unknown option or
control, a value a control cannot take, an output that cannot be written).
)";
}

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const BatchHooks& hooks) {
  BatchOptions options;
  std::string error;
  if (!ParseArguments(args, options, error)) {
    err << "delvorin-batch: " << error << "\n(delvorin-batch --help lists the options)\n";
    return kBatchUsage;
  }
  if (options.help) {
    out << BatchUsage();
    return kBatchOk;
  }
  BatchHost host(err);
  Analysis analysis(host);
  analysis.Reset();
  BatchRunInfo run;
  run.file = options.file;
  run.loaded = LoadChosenFile(analysis, options.file);
  if (!run.loaded) {
    if (options.json) WriteBatchReport(analysis, host, run, out);
    return kBatchUnreadable;
  }
  for (const std::vector<ControlSetting>& group : options.settings) {
    if (group.empty()) continue;
    if (!ApplySettings(analysis, group, error)) {
      err << "delvorin-batch: " << error << '\n';
      return kBatchUsage;
    }
  }
  std::vector<KineticsFitRecord> fits;
  if (options.fit) {
    fits = RunKineticFits(analysis, options.fitCell);
    if (fits.empty())
      err << "delvorin-batch: --fit: "
          << (options.fitCell ? "flow cell " + std::to_string(options.fitCell) + " has"
                              : std::string("no flow cell has"))
          << " a kinetic model (choose one with --set KinFcTab=N --set KinkakdButton=1)\n";
  }
  if (options.json) {
    run.kinetics = CollectKinetics(analysis, fits);
    WriteBatchReport(analysis, host, run, out);
  }
  if (options.out.slot >= 0 && !WriteSlot(analysis, options.out, err)) return kBatchUsage;
  for (const SlotOutput& png : options.pngs) {
    if (!hooks.renderPng) {
      err << "delvorin-batch: this build cannot draw graphs\n";
      return kBatchUsage;
    }
    if (!hooks.renderPng(analysis, png.slot, png.path, error)) {
      err << "delvorin-batch: " << error << '\n';
      return kBatchUsage;
    }
  }
  return kBatchOk;
}

}  // namespace delvorin
