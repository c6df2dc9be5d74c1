/*
 * Builds the step schedule of a single-cycle run from the sample injections in a cycle's event
 * log, in log order. MolarOfSample looks up a sample's concentration in the keywords and converts
 * it to molar. StepsOfCycle fills the schedule and remembers which sample holds the highest
 * concentration.
 */
#include "io/instrument_cycle_steps.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "fit/number_text.h"
#include "io/instrument_texts.h"

namespace delvorin::instrument {

namespace {

double MolarOfSample(std::string_view keywords, int sample, char letter) {
  const std::string text = KeyValue(keywords, "Sample_" + std::to_string(sample) + "_Conc#");
  // An absent key gives NaN, and so does a negative or non-finite result.
  const double molar = text.empty() ? NAN : ParseConcentration(ApplyUnitLetter(text, letter));
  return std::isfinite(molar) && molar >= 0 ? molar : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

CycleSteps StepsOfCycle(std::string_view eventLog, std::string_view keywords, char unitLetter) {
  CycleSteps cycle;
  const std::vector<SampleInjection> injections = SampleInjectionsOfEventLog(eventLog);
  // A cycle with fewer than two sample injections keeps an empty schedule, and topSample stays 1.
  if (injections.size() < 2) return cycle;
  if (injections.size() > static_cast<size_t>(kMaxSteps)) {
    cycle.tooMany = true;
    return cycle;
  }
  // Each injection's concentration is that of its own sample: labels that repeat a number
  // (or give none) cannot say which.
  std::set<int> samples;
  for (const SampleInjection& injection : injections) samples.insert(injection.sample);
  // Labels 1, 2, 2 give 2 distinct samples for 3 injections, so every concentration becomes NaN; a
  // sample numbered 0 does the same.
  const bool distinct = samples.size() == injections.size() && !samples.count(0);
  double top = -1;
  for (const SampleInjection& injection : injections) {
    InjectionStep& step = cycle.steps.Steps[static_cast<size_t>(cycle.steps.Count++)];
    step.Start = injection.start;
    step.End = injection.end;
    step.Concentration = distinct ? MolarOfSample(keywords, injection.sample, unitLetter)
                                  : std::numeric_limits<double>::quiet_NaN();
    // NaN never compares greater, so when every concentration is NaN, topSample stays 1; on a tie
    // the first sample keeps its place.
    if (step.Concentration > top) {
      top = step.Concentration;
      cycle.topSample = injection.sample;
    }
  }
  return cycle;
}

}  // namespace delvorin::instrument
