/*
 * Writes the "affinity" array of the JSON summary. WriteAffinity walks the rows CollectAffinity
 * builds from the analysis and writes each row's flow cell, analyte and name. Fitted rows also get
 * the fit's status, the shared global Rmax and one or two sites. WriteSite builds each site's keys
 * from its number, and WriteIntervalOf adds the same interval keys after every value's prefix.
 * Unfitted rows stop at "fitted": false.
 */
#include "cli/batch_affinity.h"

#include "cli/batch_kinetics.h"
#include "cli/json_writer.h"
#include "core/results/affinity_report.h"

namespace delvorin {

namespace {

// The interval, its text, the white-noise sd and whether the data determine one value.
void WriteIntervalOf(const std::string& key, const AffinityValue& v, JsonWriter& json) {
  // The keys are the value's prefix plus a suffix, so "kd1" gives "kd1SdAsymptotic", "kd1Ci",
  // "kd1CiText" and "kd1Determined".
  json.Number(key + "SdAsymptotic", v.SdAsymptotic);
  WriteInterval(key + "Ci", v.Ci, json);
  json.String(key + "CiText", v.CiText);
  json.Bool(key + "Determined", v.Determined);
}

void WriteSite(const AffinitySiteReport& site, int number, JsonWriter& json) {
  // The site number becomes part of every key, so site 2 writes "kd2", "kd2Sd", "rmax2Text" and so
  // on.
  const std::string n = std::to_string(number);
  json.Number("kd" + n, site.Kd.Value);
  json.Number("kd" + n + "Sd", site.Kd.Sd);
  json.String("kd" + n + "Text", site.Kd.Text);
  json.Number("rmax" + n, site.Rmax.Value);
  json.Number("rmax" + n + "Sd", site.Rmax.Sd);
  json.String("rmax" + n + "Text", site.Rmax.Text);
  json.Bool("rmax" + n + "Local", site.RmaxLocal);
  WriteIntervalOf("kd" + n, site.Kd, json);
  WriteIntervalOf("rmax" + n, site.Rmax, json);
  // With no percent text no percent key is written; with text but no percent value only
  // "percentBoundText" appears.
  if (!site.HasPercentText) return;
  if (site.HasPercent) {
    json.Number("percentBound", site.Percent);
    json.Number("percentBoundSd", site.PercentSd);
  }
  json.String("percentBoundText", site.PercentText);
}

}  // namespace

void WriteAffinity(const Analysis& a, JsonWriter& json) {
  json.BeginArray("affinity");
  for (const AffinityRowReport& r : CollectAffinity(a)) {
    json.BeginObject();
    json.Integer("flowCell", r.FlowCell);
    json.Integer("analyte", r.Analyte);
    json.String("name", r.Name);
    json.Bool("fitted", r.Fitted);
    if (r.Fitted) {
      json.Bool("converged", r.Converged);
      // An empty status is written as JSON null rather than as an empty string.
      if (r.Status.empty())
        json.Null("status");
      else
        json.String("status", r.Status);
      // What the fit cannot claim: a KD shown as a limit, responses still changing.
      json.Bool("atLimit", r.AtLimit);
      json.Bool("steadyState", r.SteadyState);
      // The capacity the flow cell's analytes share, with its interval.
      json.Number("globalRmax", r.GlobalRmax.Value);
      json.Number("globalRmaxSd", r.GlobalRmax.Sd);
      WriteIntervalOf("globalRmax", r.GlobalRmax, json);
      // A fitted row always writes Sites[0] as site 1; Sites[1] is written only when TwoSites is
      // set.
      WriteSite(r.Sites[0], 1, json);
      if (r.TwoSites) WriteSite(r.Sites[1], 2, json);
    }
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace delvorin
