// Reads a method file back into the analysis: the setting lines, each handed to the reader
// of its key, and the data that came with the method.
#include <string>

#include "core/analysis.h"
#include "core/stage_id.h"
#include "io/method_file.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

struct MethodKey {
  std::string_view key;  // compared over its whole length
  MethodKeyReader read;
};

// Tried in this order; the first whose characters begin the line reads it ("DMSOSource"
// before "DMSO", the fit-control keys before "Fit").
constexpr MethodKey kKeys[] = {
    {"Data", ReadDataKey},
    {"Sour", ReadSourceKey},
    {"File size", ReadFileSizeKey},
    {"File checksum", ReadFileChecksumKey},
    {"Inst", ReadInstrumentKey},
    {"Inj ", ReadInjEndKey},
    {"ConcUnit", ReadConcUnitKey},
    {"Stoc", ReadStockKey},
    {"Dilu", ReadDilutionKey},
    {"RowCount", ReadRowCountKey},
    {"Temp", ReadTemperatureKey},
    {"Flow", ReadFlowRateKey},
    {"Rows", ReadRowsKey},
    {"Cols", ReadColsKey},
    {"Grid", ReadGridKey},
    {"Zero", ReadZeroKey},
    {"Crop", ReadCropKey},
    {"Average", ReadAverageKey},
    {"Alig", ReadAlignKey},
    {"Time", ReadTimeZeroKey},
    {"Refe", ReadReferenceKey},
    {"DMSOSource", ReadDmsoSourceKey},
    {"DMSO", ReadDmsoKey},
    {"Stan", ReadStandardsKey},
    {"Reje", ReadRejectedKey},
    {"Blan", ReadBlankKey},
    {"Excl", ReadExcludeKey},
    {"Spik", ReadSpikeKey},
    {"ShowAll", ReadShowAllKey},
    {"SelAnalyte", ReadSelAnalyteKey},
    {"SelFc", ReadSelFcKey},
    {"Scal", ReadScaleKey},
    {"Mult", ReadMultiplyKey},
    {"Divi", ReadDivideKey},
    {"Liga", ReadLigandKey},
    {"LigMW", ReadLigandWeightKey},
    {"FcCo", ReadFcColourKey},
    {"Kine", ReadKineticsKey},
    {"FitControl1", ReadFitControl1Key},
    {"FitControl2", ReadFitControl2Key},
    {"FitOptions", ReadFitOptionsKey},
    {"CiShown", ReadCiShownKey},
    {"KinConc", ReadKineticBlockKey},
    {"KinKm", ReadKineticBlockKey},
    {"KinKa", ReadKineticBlockKey},
    {"KinKd", ReadKineticBlockKey},
    {"KinRmax", ReadKineticBlockKey},
    {"KinStart", ReadKineticBlockKey},
    {"KinStop", ReadKineticBlockKey},
    {"KinJump", ReadKineticBlockKey},
    {"KinA0", ReadKineticBlockKey},
    {"KinKa2", ReadKineticBlockKey},
    {"KinKd2", ReadKineticBlockKey},
    {"KinRmax2", ReadKineticBlockKey},
    {"KinKf", ReadKineticBlockKey},
    {"KinKr", ReadKineticBlockKey},
    {"KinDrift", ReadKineticBlockKey},
    {"KinParam", ReadKineticTailKey},
    {"Steps", ReadStepsKey},
    {"CurveSteps", ReadCurveStepsKey},
    {"Hide", ReadHideKey},
    {"Comp", ReadAnalytesKey},
    {"Anal", ReadAnalytesKey},
    {"Boun", ReadBoundKey},
    {"Fit", ReadAffinityFitKey},
    {"Perc", ReadPercentCalcKey},
    {"PointLabels", ReadPointLabelsKey},
    {"ResultGraphs", ReadResultGraphsKey},
    {"ResultProps", ReadResultPropsKey},
    {"AutoWindow", ReadAutoWindowKey},
};

}  // namespace

// The second pass: every setting line to the reader of its key.
void ReadMethodSettings(MethodReadState& s) {
  std::string_view line;
  while (s.text.NextLine(line)) {
    if (line.find(':') == std::string_view::npos) continue;
    for (const MethodKey& k : kKeys) {
      if (line.substr(0, k.key.size()) == k.key) {
        k.read(s, line, MethodValue(line));
        break;
      }
    }
  }
  // Wherever the line stood, the boxes' lines (which mark the window as set) do not win.
  if (s.solventWindowAutomatic) s.a.WindowSetByUser[StageSolvent] = false;
}

}  // namespace delvorin
