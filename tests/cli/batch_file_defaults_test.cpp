// What the loaded files know, used: the default windows follow the injection that an
// instrument result file or XML series records, or that the data show at their bulk steps;
// a result file's reference flow cell is chosen; an XML series' mass concentrations keep
// their unit through the table, the KD and the method file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/report_records.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

const std::string kRealFiles = std::string(DELVORIN_SOURCE_DIR) + "/examples/real/";
const std::string kMicro = "\xC2\xB5g/ml";

std::string BatchReport(std::vector<std::string> args) {
  args.insert(args.begin(), "--json");
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch(args, out, err), 0) << err.str();
  return out.str();
}

// A number of the report's top-level "injection" object, or of the top level.
double NumberField(const std::string& json, const std::string& key) {
  const size_t at = json.find("\"" + key + "\": ");
  return at == std::string::npos ? std::nan("") : std::stod(json.substr(at + key.size() + 4));
}

struct Windows {
  explicit Windows(const std::string& json) : all(ArrayRecords(json, "windows")) {}
  double At(const std::string& page, const std::string& key) const {
    for (const Record& r : all)
      if (r.at("page") == page) return Num(r, key);
    return std::nan("");
  }
  std::vector<Record> all;
};

TEST(BatchFileDefaults, ResultFileWindowsFollowItsRecordedInjectionAndItsReference) {
  const std::string path = kRealFiles + "allotropy-t200-blr/ED_Fig.1a_B2 binding.blr";
  const std::string json = BatchReport({path});
  // The cycles' event logs: injection from 109.8-109.9 s to 460.3-460.4 s; the subtracted
  // curves are "Fc=4-3".
  EXPECT_NE(json.find("\"recorded\": true"), std::string::npos);
  EXPECT_NEAR(NumberField(json, "start"), 109.85, 0.06);
  EXPECT_NEAR(NumberField(json, "end"), 460.35, 0.06);
  EXPECT_EQ(NumberField(json, "referenceFlowCell"), 3);
  const Windows w(json);
  // The baseline before the injection, the search around its start, the fit over it.
  EXPECT_NEAR(w.At("Zero", "start"), 49.85, 0.1);
  EXPECT_NEAR(w.At("Zero", "stop"), 104.85, 0.1);
  EXPECT_NEAR(w.At("Align", "start"), 79.85, 0.1);
  EXPECT_NEAR(w.At("Align", "stop"), 139.85, 0.1);
  EXPECT_NEAR(w.At("Kinetics", "start"), 109.85, 0.1);
  EXPECT_NEAR(w.At("Kinetics", "injEnd"), 460.35, 0.1);

  // Aligned, the later pages count from the injection start.
  // The recorded injection lasted 350.4-350.6 s.
  const Windows aligned(BatchReport({"--set", "AlignCheck=1", path}));
  EXPECT_NEAR(aligned.At("Kinetics", "start"), 0, 1e-9);
  EXPECT_NEAR(aligned.At("Kinetics", "injEnd"), 350.5, 0.15);
  EXPECT_NEAR(aligned.At("Ref", "injEnd"), 350.5, 0.15);
  EXPECT_NEAR(aligned.At("Dmso", "injEnd"), 350.5, 0.15);
}

TEST(BatchFileDefaults, AMethodKeepsItsOwnReferenceOverTheFilesRecordedOne) {
  const std::string path = kRealFiles + "allotropy-t200-blr/ED_Fig.1a_B2 binding.blr";
  ScratchFolder folder("delvorin_reference");
  const std::string withNone = folder.Path("none.dlv");
  const std::string withRecorded = folder.Path("recorded.dlv");
  BatchReport({"--set", "RefNoneButton=1", "--save", withNone, path});
  BatchReport({"--save", withRecorded, path});
  EXPECT_EQ(NumberField(BatchReport({"--associated", withNone}), "referenceFlowCell"), 0);
  EXPECT_EQ(NumberField(BatchReport({"--associated", withRecorded}), "referenceFlowCell"), 3);
}

TEST(BatchFileDefaults, TextExportWindowsFollowTheBulkStepsOfItsCurves) {
  // Injection from 0 s to 120 s in every curve; the data run from -60 s to 420 s.
  const std::string path = kRealFiles + "shubhamdutta-biacore-t200-txt/Rhesus-CD16_SD.txt";
  const std::string json = BatchReport({path});
  EXPECT_NE(json.find("\"recorded\": false"), std::string::npos);
  EXPECT_EQ(NumberField(json, "referenceFlowCell"), 0);
  const Windows w(json);
  EXPECT_NEAR(w.At("Zero", "start"), -60, 0.1);
  EXPECT_NEAR(w.At("Zero", "stop"), -5, 0.2);
  EXPECT_NEAR(w.At("Align", "start"), -12, 0.2);
  EXPECT_NEAR(w.At("Align", "stop"), 12, 0.2);
  EXPECT_NEAR(w.At("Kinetics", "start"), 0, 0.2);
  EXPECT_NEAR(w.At("Kinetics", "injEnd"), 120, 0.2);
  EXPECT_NEAR(w.At("Bound", "start"), 96, 0.2);
  // A window the user sets stays as set.
  const Windows set(BatchReport({"--set", "StartAlignBox=-3", "--set", "StopAlignBox=4", path}));
  EXPECT_EQ(set.At("Align", "start"), -3);
  EXPECT_EQ(set.At("Align", "stop"), 4);
}

TEST(BatchFileDefaults, XmlSeriesKeepsItsMassUnitThroughTheKdAndTheMethodFile) {
  const std::string path = kRealFiles + "pykingenie-octet-frd/230309_003.frd";
  ScratchFolder folder("delvorin_units");
  const std::string method = folder.Path("units.dlv");
  const std::string json =
      BatchReport({"--set", "BoundCheck=1", "--set", "FitCheck=1", "--save", method, path});
  EXPECT_NE(json.find("\"concentrationUnit\": \"" + kMicro + "\""), std::string::npos);
  // Each association step lasted 300 s, timed from its start.
  EXPECT_EQ(NumberField(json, "start"), 0);
  EXPECT_EQ(NumberField(json, "end"), 300);
  const Windows w(json);
  EXPECT_EQ(w.At("Kinetics", "injEnd"), 300);
  const std::vector<Record> fits = ArrayRecords(json, "affinity");
  ASSERT_FALSE(fits.empty());
  for (const Record& fit : fits) {
    const std::string kd = fit.at("kd1Text");
    EXPECT_NE(kd.find(kMicro), std::string::npos) << kd;
    EXPECT_EQ(kd.find('M'), std::string::npos) << kd;
  }
  // The method says so, and reads back in the same unit.
  EXPECT_NE(FileBytes(method).find("ConcUnit: " + kMicro + "\n"), std::string::npos);
  const std::string reread = BatchReport({"--associated", method});
  EXPECT_NE(reread.find("\"concentrationUnit\": \"" + kMicro + "\""), std::string::npos);
}

TEST(BatchFileDefaults, MolarRunsSayMolar) {
  const std::string json =
      BatchReport({kRealFiles + "allotropy-t200-blr/ED_Fig.1a_B2 binding.blr"});
  EXPECT_NE(json.find("\"concentrationUnit\": \"M\""), std::string::npos);
}

}  // namespace
}  // namespace delvorin::testing
