// The example run through the everyday chain (solvent correction and bound responses on),
// and the reading of hand-written method text into an analysis, for the tests of the
// solvent and bound lines of the method file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/settings_script.h"
#include "io/load_data_file.h"
#include "io/method_parts.h"
#include "io/method_text.h"
#include "support/example_settings.h"
#include "support/recording_host.h"

namespace delvorin::testing {

// A recording host whose open dialog returns the path set in `chosen` (nothing: cancelled).
class ChoosingHost : public RecordingHost {
 public:
  std::optional<std::string> ChooseOpenFile(std::string_view caption, std::string_view typeName,
                                            std::string_view pattern,
                                            std::string_view /*presetName*/) override {
    dialogs.push_back(std::string(caption) + "|" + std::string(typeName) + "|" +
                      std::string(pattern));
    return chosen;
  }
  std::optional<std::string> chosen;
  std::vector<std::string> dialogs;
};

// The settings of the example's chain that the solvent and bound lines carry.
inline bool CarriedByOurLines(const std::string& name) {
  for (const char* carried :
       {"StartDMSOBox", "StopDMSOBox", "DMSOGroup", "StartBoundBox", "StopBoundBox", "BoundCheck"})
    if (name == carried) return true;
  return false;
}

class ExampleAnalysis {
 public:
  // The example run with its injections described; with `chain` the everyday processing
  // (solvent correction by a parabola, bound responses) or, without it, everything of the
  // chain but what the solvent and bound lines carry.
  explicit ExampleAnalysis(bool chain, const std::vector<std::string>& extra = {}) {
    a.Reset();
    EXPECT_TRUE(LoadChosenFile(a, ExamplePath("example_run.txt")));
    std::vector<ControlSetting> settings =
        ExampleSettings({"example_run.settings", "example_run_chain.settings"}, extra);
    if (!chain)
      std::erase_if(settings, [](const ControlSetting& s) { return CarriedByOurLines(s.name); });
    std::string error;
    EXPECT_TRUE(ApplySettings(a, settings, error)) << error;
  }

  // Reads the setting lines of text as the method reader's second pass does (controls held
  // still), then runs the pipeline as the loader does after a read. Returns the problems.
  std::vector<std::string> Read(const std::string& text, bool dataLoaded, int version = 200) {
    MethodText t(text);
    MethodReadState s{.a = a, .text = t};
    s.version = version;
    s.dataLoaded = dataLoaded;
    s.associated = dataLoaded;
    a.UpdatingControls = true;
    ReadMethodSettings(s);
    a.UpdatingControls = false;
    if (a.DataLoaded) a.RunPipeline(0);
    return s.problems;
  }

  std::string OurLines() const {
    std::string out;
    WriteSolventLines(out, a);
    WriteBoundLines(out, a);
    return out;
  }

  ChoosingHost host;
  Analysis a{host};
};

// A fresh analysis without data, for the keys that need none.
struct BareAnalysis {
  BareAnalysis() { a.Reset(); }
  std::vector<std::string> Read(const std::string& text, int version = 200) {
    MethodText t(text);
    MethodReadState s{.a = a, .text = t};
    s.version = version;
    a.UpdatingControls = true;
    ReadMethodSettings(s);
    a.UpdatingControls = false;
    return s.problems;
  }
  ChoosingHost host;
  Analysis a{host};
};

}  // namespace delvorin::testing
