/*
 * Parses the delvorin-batch command line into BatchOptions and checks it before any data are
 * loaded. ParseBatchArguments reads the arguments left to right, and a local helper, next,
 * consumes the value an option needs. Settings collect in the last group of o.settings, while
 * --run and each action open a new group, so every action records the group given before it. After
 * parsing, CheckCombinations looks for option combinations that cannot work and every setting's
 * control name is looked up in the registry. The result is true only when error stays empty.
 */
#include "cli/batch_options.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "core/control_registry.h"

namespace delvorin {

namespace {

bool ParseSlot(const std::string& text, int& slot) {
  // from_chars must consume the whole text, so "3x" and "" fail, as do negative numbers and any
  // above 12; from_chars takes neither a leading '+' nor spaces.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), slot);
  return ec == std::errc() && end == text.data() + text.size() && slot >= 0 && slot <= 12;
}

// A graph's place on the Result page, counted from 1.
bool ParseGraphNumber(const std::string& text, int& number) {
  // Same whole-text rule as for slots, with only a lower bound: "0" fails, any larger number
  // passes.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && number >= 1;
}

bool ReadSettingsFile(const std::string& path, std::vector<ControlSetting>& settings,
                      std::string& error) {
  // The whole file is read in binary mode into memory and handed to ParseSettingsText together
  // with its path.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the settings file \"" + path + "\"";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseSettingsText(text.str(), path, settings, error);
}

// The combinations that cannot work; the first one found goes to error.
void CheckCombinations(const BatchOptions& o, std::string& error) {
  if (o.files.empty()) error = "no data file given";
  // --slot and --out must come together: slot stays -1 without --slot and the path stays empty
  // without --out, so exactly one of them being set is refused.
  if ((o.out.slot >= 0) != !o.out.path.empty()) error = "--slot and --out go together";
  if (o.save.empty() && (o.saveData || o.dataAsText))
    error = "--save-data and --data-as-text go with --save";
  if (o.save.empty() && o.force) error = "--force goes with --save";
  // exportType is 1 by default, so only --export-type 2 trips this check without --export.
  if (o.exportType != 1 && o.exportFolder.empty()) error = "--export-type goes with --export";
  if (o.adoptRow >= 0 && !o.compareModels) error = "--adopt-model goes with --compare-models";
  if (o.jobs > 0 && o.method.empty())
    error = "--jobs goes with --method (without it the files make one analysis)";
  // The checks below apply only to a --method run.
  if (o.method.empty()) return;
  // Each data file is analysed on its own with the method read without its data.
  if (o.associated)
    error = "--associated does not go with --method (the method's data are not read)";
  if (o.clearMethod) error = "--clear-method does not go with --method";
  if (o.merge) error = "--merge does not go with --method (each data file is analysed alone)";
  // CheckOutputsOfOneFile writes its own message into error when it refuses; its return value is
  // not needed here.
  CheckOutputsOfOneFile(o, error);
}

// --jobs N: a whole number from 1.
bool ParseJobs(const std::string& text, int& jobs) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  return ec == std::errc() && end == text.data() + text.size() && jobs >= 1;
}

}  // namespace

bool CheckOutputsOfOneFile(const BatchOptions& o, std::string& error) {
  // Without a method, or with one data file, every output belongs to a single analysis and nothing
  // can be written twice.
  if (o.method.empty() || o.files.size() < 2) return true;
  // --table and --summary are not in this list because they gather the rows of every data file
  // into one file.
  if (o.save.empty() && o.out.slot < 0 && o.pngs.empty() && o.resultPngs.empty() &&
      o.report.empty() && o.exportFolder.empty())
    return true;
  error =
      "--save, --out, --png, --png-result, --report and --export write for one file: give "
      "one data file with --method";
  return false;
}

bool ParseBatchArguments(const std::vector<std::string>& args, BatchOptions& o,
                         std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // next advances i past the value it returns, so the loop does not see that value again. At the
    // end of args it sets error and returns nullptr, which each caller turns into return false.
    auto next = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = arg + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--json") {
      o.json = true;
    } else if (arg == "--associated") {
      o.associated = true;
    } else if (arg == "--clear-method") {
      o.clearMethod = true;
    } else if (arg == "--merge") {
      o.merge = true;
    } else if (arg == "--save-data") {
      o.saveData = true;
    } else if (arg == "--data-as-text") {
      o.dataAsText = true;
    } else if (arg == "--force") {
      o.force = true;
    } else if (arg == "--save" || arg == "--method") {
      // One branch serves both options; the conditional expression picks the member that receives
      // the path.
      const std::string* path = next("a method file");
      if (!path) return false;
      (arg == "--save" ? o.save : o.method) = *path;
    } else if (arg == "--fit") {
      o.fit = true;
      // The flow cell after --fit is optional: only a following single digit 1 to 4 is consumed.
      // So "--fit 5" leaves fitCell at 0, and "5" later lands among the data files.
      if (i + 1 < args.size() && args[i + 1].size() == 1 && args[i + 1][0] >= '1' &&
          args[i + 1][0] <= '4')
        o.fitCell = args[++i][0] - '0';
    } else if (arg == "--compare-models") {
      o.compareModels = true;
      if (i + 1 < args.size() && args[i + 1].size() == 1 && args[i + 1][0] >= '1' &&
          args[i + 1][0] <= '4')
        o.compareCell = args[++i][0] - '0';
    } else if (arg == "--adopt-model") {
      const std::string* row = next("a row of the model comparison");
      if (!row) return false;
      // ParseIndex is given the bounds 0 and 1 << 20 (1048576) for the row.
      if (!controls::ParseIndex(*row, 0, 1 << 20, o.adoptRow)) {
        error = "--adopt-model takes a row number (0 keeps the set-up compared from), not \"" +
                *row + "\"";
        return false;
      }
    } else if (arg == "--jobs") {
      const std::string* jobs = next("a number of analyses at once");
      if (!jobs) return false;
      if (!ParseJobs(*jobs, o.jobs)) {
        error = "--jobs takes a whole number from 1, not \"" + *jobs + "\"";
        return false;
      }
    } else if (arg == "--no-intervals") {
      o.intervals = false;
    } else if (arg == "--run") {
      // --run only closes the current group by opening an empty one; the --set and --settings
      // options after it fill that new group.
      o.settings.emplace_back();
    } else if (arg == "--set") {
      const std::string* value = next("NAME=VALUE");
      ControlSetting setting;
      if (!value || !ParseSetting(*value, setting, error)) return false;
      setting.origin = "--set " + *value;
      // Settings always join the last group. o.settings starts with one group and is never emptied
      // here, so back() always has a group to take them.
      o.settings.back().push_back(std::move(setting));
    } else if (arg == "--settings") {
      const std::string* path = next("a file");
      if (!path || !ReadSettingsFile(*path, o.settings.back(), error)) return false;
    } else if (arg == "--slot") {
      const std::string* value = next("a slot number");
      // A message already set by next is kept; only a failed parse gets the range message.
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
      // The file is asked for only when the slot was there, so a missing slot does not overwrite
      // the first message.
      const std::string* path = slot ? next("a file") : nullptr;
      SlotOutput png;
      if (!path || !ParseSlot(*slot, png.slot)) {
        if (error.empty()) error = "--png takes a slot number from 0 to 12 and a file";
        return false;
      }
      png.path = *path;
      o.pngs.push_back(png);
    } else if (arg == "--png-result") {
      const std::string* number = next("a graph number and a file");
      const std::string* path = number ? next("a file") : nullptr;
      SlotOutput png;
      if (!path || !ParseGraphNumber(*number, png.slot)) {
        if (error.empty()) error = "--png-result takes a graph number from 1 and a file";
        return false;
      }
      png.path = *path;
      o.resultPngs.push_back(png);
    } else if (arg == "--report") {
      const std::string* path = next("a PDF file");
      if (!path) return false;
      o.report = *path;
    } else if (arg == "--asm") {
      const std::string* path = next("a JSON file");
      if (!path) return false;
      o.asmFile = *path;
    } else if (arg == "--table" || arg == "--summary") {
      const std::string* path = next("a file");
      if (!path) return false;
      (arg == "--table" ? o.table : o.summary) = *path;
    } else if (arg == "--export") {
      const std::string* folder = next("a folder");
      if (!folder) return false;
      o.exportFolder = *folder;
    } else if (arg == "--export-type") {
      const std::string* type = next("1 or 2");
      // Only the exact text "1" or "2" is taken; subtracting '0' from its one character gives the
      // number.
      if (!type || (*type != "1" && *type != "2")) {
        if (error.empty()) error = "--export-type takes 1 (keyed table) or 2 (titled pairs)";
        return false;
      }
      o.exportType = (*type)[0] - '0';
    } else if (const BatchActionKind* kind = FindBatchAction(arg)) {
      // The action keeps the index of the settings group given before it, e.g. 0 for a first
      // action with no --run before it. A new group is then opened, so later settings apply after
      // this action.
      BatchAction action{arg, {}, o.settings.size() - 1};
      if (kind->argumentName) {
        const std::string* value = next(kind->argumentName);
        if (!value) return false;
        action.argument = *value;
      }
      o.actions.push_back(std::move(action));
      o.settings.emplace_back();
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      o.files.push_back(arg);
    }
  }
  // --help and --version skip every check, so they work without any data file.
  if (o.help || o.version) return true;
  CheckCombinations(o, error);
  for (const std::vector<ControlSetting>& group : o.settings)
    for (const ControlSetting& s : group) {
      // An indexed name such as "X[2]" is checked by its part before "[". find gives npos when
      // there is no bracket, and substr then takes the whole name.
      const std::string base = s.name.substr(0, s.name.find('['));
      if (!Controls().Find(base)) error = s.origin + ": unknown control \"" + base + "\"";
    }
  return error.empty();
}

}  // namespace delvorin
