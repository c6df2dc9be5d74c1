/*
 * Turns settings text into NAME=VALUE records, each tagged with its origin as "source:line", and
 * applies them in order through SetControl with UpdatingControls set. While the settings are
 * applied, analyte-cell updates are held back: writes to injection cells ("SchemeGrid[...]") leave
 * AnalyteCellsBehind to be caught up later, and any other setting catches up first. After the hold
 * ends, the tables are laid out, the pipeline runs from the raw stage, and the host is told that
 * the controls changed.
 */
#include "core/settings_script.h"

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

// Strips spaces, tabs and carriage returns, so CRLF lines parse like LF ones; a line of only
// blanks becomes empty.
std::string_view Trim(std::string_view text) {
  const size_t a = text.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  return text.substr(a, text.find_last_not_of(" \t\r") - a + 1);
}

// The analyte cells brought up to date with the injection cells written so far.
void CatchUpAnalyteCells(Analysis& a) {
  // The flag is cleared before the update, so the cells are brought up to date once.
  if (!a.AnalyteCellsBehind) return;
  a.AnalyteCellsBehind = false;
  UpdateAnalyteCells(a);
}

// Holds the analyte cells back while the script writes injection cells; whatever else it
// sets, and whatever follows the script, sees them up to date.
class HeldAnalyteCells {
 public:
  // The previous hold is saved, so nested holds restore the outer state and only the outermost
  // hold catches up on release.
  explicit HeldAnalyteCells(Analysis& a) : a_(a), held_(a.AnalyteCellsHeld) {
    a_.AnalyteCellsHeld = true;
  }
  ~HeldAnalyteCells() {
    a_.AnalyteCellsHeld = held_;
    if (!held_) CatchUpAnalyteCells(a_);
  }
  HeldAnalyteCells(const HeldAnalyteCells&) = delete;
  HeldAnalyteCells& operator=(const HeldAnalyteCells&) = delete;

 private:
  Analysis& a_;
  bool held_;
};

bool WritesInjectionCell(std::string_view name) {
  return name.starts_with("SchemeGrid[");
}

}  // namespace

bool ParseSetting(std::string_view text, ControlSetting& setting, std::string& error) {
  const size_t equals = text.find('=');
  const std::string_view name = Trim(text.substr(0, equals));
  // "=5" (empty name) and "x" (no "=") are refused, while "x=" is accepted with an empty value.
  if (equals == std::string_view::npos || name.empty()) {
    error = "\"" + std::string(text) + "\" is not NAME=VALUE";
    return false;
  }
  setting.name = std::string(name);
  setting.value = std::string(Trim(text.substr(equals + 1)));
  return true;
}

bool ParseSettingsText(std::string_view text, std::string_view origin,
                       std::vector<ControlSetting>& settings, std::string& error) {
  // Blank and comment lines are counted too, so the origin names the real line of the text.
  size_t lineNumber = 0;
  while (!text.empty()) {
    const size_t feed = text.find('\n');
    const std::string_view line = Trim(text.substr(0, feed));
    // A last line without a newline is still read.
    text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    ControlSetting setting;
    setting.origin = std::string(origin) + ":" + std::to_string(lineNumber);
    if (!ParseSetting(line, setting, error)) {
      error = setting.origin + ": " + error;
      return false;
    }
    settings.push_back(std::move(setting));
  }
  return true;
}

bool ApplySettings(Analysis& a, const std::vector<ControlSetting>& settings, std::string& error) {
  const bool updating = a.UpdatingControls;
  // UpdatingControls is restored on failure as well as on success; settings applied before a
  // failure stay applied.
  a.UpdatingControls = true;
  {
    const HeldAnalyteCells held(a);
    for (const ControlSetting& s : settings) {
      // A setting other than an injection cell sees the analyte cells brought up to date first.
      if (!WritesInjectionCell(s.name)) CatchUpAnalyteCells(a);
      error = SetControl(a, s.name, s.value);
      if (!error.empty()) {
        if (!s.origin.empty()) error = s.origin + ": " + error;
        a.UpdatingControls = updating;
        return false;
      }
    }
  }
  // Edited injection cells decide which analyte cells are usable and which curves hidden.
  LayoutScheme(a);
  a.UpdatingControls = updating;
  a.RunPipeline(StageRaw);
  a.RefreshActivePage();
  a.host().ControlsChanged();
  return true;
}

}  // namespace delvorin
