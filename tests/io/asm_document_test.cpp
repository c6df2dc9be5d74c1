// The Allotrope JSON document as a whole: the bundled example's bound responses and fits land
// in the measurement documents of their curves, and a batch's runs keep the order of the
// files, each once.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/results/result_rows.h"
#include "io/asm_document.h"
#include "io/asm_values.h"
#include "io/load_data_file.h"
#include "support/example_settings.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

using asm_json::Json;

// Walks the fixed chain of keys from the aggregate document down to the list of measurement
// documents of one run, counting runs from 0 in the order they were given to the document.
const Json& Measurements(const Json& document, size_t run) {
  return document["binding affinity analyzer aggregate document"]
                 ["binding affinity analyzer document"][run]["measurement aggregate document"]
                 ["measurement document"];
}

// Every processed data document of the measurements, with the identifier of its measurement.
std::vector<std::pair<std::string, const Json*>> Processed(const Json& measurements) {
  std::vector<std::pair<std::string, const Json*>> all;
  // Measurements without a processed data aggregate add nothing. The pointers refer into
  // measurements, so the caller must keep that Json alive while it reads them.
  for (const Json& m : measurements)
    if (m.contains("processed data aggregate document"))
      for (const Json& d : m["processed data aggregate document"]["processed data document"])
        all.emplace_back(m["measurement identifier"].get<std::string>(), &d);
  return all;
}

// Every test here reads the same document: the bundled example with its associated data, which
// must have bound responses, made into one run and parsed back from the text that would be
// written.
class AsmExample : public ::testing::Test {
 protected:
  void SetUp() override {
    a.Reset();
    a.Load.LoadAssociatedData = true;
    // A failed ASSERT in SetUp ends SetUp, and gtest then skips the test body, so no test reads a
    // half-built document.
    ASSERT_TRUE(LoadChosenFile(a, ExamplePath("example_run.dlv")));
    ASSERT_TRUE(a.Switch.Bound);
    const AsmRun run = MakeAsmRun(a, {});
    ASSERT_TRUE(run.document);
    // The output name given here is the one that becomes the document's ASM file identifier.
    document = Json::parse(AsmDocumentText({run}, "out.json", {}));
  }
  // The host is declared before the analysis because members are built in declaration order and
  // the analysis is built with the host.
  RecordingHost host;
  Analysis a{host};
  Json document;
};

TEST_F(AsmExample, EveryBoundResponseIsAReportPointOfItsCurve) {
  const Json& measurements = Measurements(document, 0);
  // One measurement document per raw curve, in raw curve order, so a raw curve index is also an
  // index into measurements.
  ASSERT_EQ(measurements.size(), static_cast<size_t>(a.Store.RawCurveCount()));
  const StageBuffer& bound = a.Store.Slot(StageBound);
  ASSERT_GT(bound.CurveCount, 0);
  for (int r = 0; r < bound.CurveCount; ++r) {
    // Bound rows need not follow raw curves one to one; RawCurve maps bound row r to the raw curve
    // whose measurement must hold its report point.
    const int curve = bound.RawCurve[static_cast<size_t>(r)];
    const Json& m = measurements[static_cast<size_t>(curve)];
    const Json& points = m["processed data aggregate document"]["processed data document"][0]
                          ["report point aggregate document"]["report point document"];
    ASSERT_EQ(points.size(), 1u) << r;
    // The comparison is exact: the bound response must reach the document as the same double.
    EXPECT_EQ(points[0]["relative resonance"]["value"].get<double>(), bound.Y(r)[0]) << r;
    EXPECT_EQ(points[0]["relative resonance"]["unit"], "RU");
  }
}

TEST_F(AsmExample, EveryResultRowIsOneFitDocumentNamingItsCurves) {
  const std::vector<ResultRow> rows = CollectResultRows(a);
  ASSERT_FALSE(rows.empty());
  std::map<std::string, const Json*> fits;  // by identifier
  std::map<std::string, std::string> holder;
  // Only processed documents that carry an identifier are counted as fits, so report point
  // documents without one fall out of the map.
  for (const auto& [measurement, doc] : Processed(Measurements(document, 0)))
    if (doc->contains("processed data identifier")) {
      fits[(*doc)["processed data identifier"].get<std::string>()] = doc;
      holder[(*doc)["processed data identifier"].get<std::string>()] = measurement;
    }
  // One fit document per result row, which also means no two rows share an identifier.
  ASSERT_EQ(fits.size(), rows.size());
  for (const ResultRow& row : rows) {
    // For example, a kinetics row of flow cell 2 and analyte row 1 gives
    // "Run1_FlowCell2_Kinetics_Row1", and an affinity row of analyte 3 gives
    // "Run1_FlowCell2_Affinity_Analyte3".
    const std::string id = "Run1_FlowCell" + std::to_string(row.FlowCell) +
                           (row.IsAffinity() ? "_Affinity_Analyte" + std::to_string(row.Analyte)
                                             : "_Kinetics_Row" + std::to_string(row.AnalyteRow));
    SCOPED_TRACE(id);
    ASSERT_EQ(fits.count(id), 1u);
    const Json& fit = *fits[id];
    EXPECT_EQ(fit["custom information document"]["model"], row.Model);
    const ResultValue* kd = row.Find("KD");
    // KD is compared only for a finite value of a converged row that is not stale; for other rows
    // the test makes no claim about that field.
    if (kd && std::isfinite(kd->Value) && row.Converged && !row.Stale) {
      EXPECT_EQ(fit["equilibrium dissociation constant (KD)"]["value"].get<double>(), kd->Value);
    }
    // The fit sits in the measurement document of the first curve it names, and every curve
    // it names is of its flow cell.
    const Json& sources = fit["data source aggregate document"]["data source document"];
    // As many curves as the row counts (kinetics: curves; affinity: injections).
    EXPECT_EQ(sources.size(), static_cast<size_t>(row.Curves));
    // holder records which measurement held the fit, and that must be the first source the fit
    // names.
    EXPECT_EQ(sources[0]["data source identifier"], holder[id]);
    for (const Json& s : sources)
      EXPECT_NE(s["data source identifier"].get<std::string>().find("_FlowCell" +
                                                                    std::to_string(row.FlowCell)),
                std::string::npos);
    EXPECT_TRUE(fit.contains("data processing document"));
  }
}

TEST(AsmDocument, RunsKeepTheirOrderAndTheSourceIsNamed) {
  // Each run carries only its data file name, so the order of the runs in the output can be read
  // back from that field.
  auto run = [](const char* file) {
    Json technique = Json::object();
    technique["measurement aggregate document"]["custom information document"]["data file"] = file;
    return AsmRun{std::make_shared<const Json>(technique), file};
  };
  struct Case {
    const char* name;
    std::vector<AsmRun> runs;
    const char* method;
    std::vector<std::string> files;  // the runs in the document
    const char* source;              // "UNC path"
  };
  // An empty AsmRun is left out of the document, so "several files" yields two runs, b before a.
  // With one file the source is that file even when a method is given; with several it is the
  // method.
  const Case cases[] = {
      {"one file", {run("a/one.txt")}, "", {"a/one.txt"}, "a/one.txt"},
      {"one file of a method", {run("a/one.txt")}, "m.dlv", {"a/one.txt"}, "a/one.txt"},
      {"several files",
       {run("b.txt"), AsmRun{}, run("a.txt")},
       "m.dlv",
       {"b.txt", "a.txt"},
       "m.dlv"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The output path has a folder, yet the ASM file identifier checked below is only the file
    // name.
    const Json d = Json::parse(AsmDocumentText(k.runs, "dir/out.json", k.method));
    EXPECT_EQ(d["$asm.manifest"], kAsmManifest);
    const Json& aggregate = d["binding affinity analyzer aggregate document"];
    const Json& techniques = aggregate["binding affinity analyzer document"];
    ASSERT_EQ(techniques.size(), k.files.size());
    for (size_t i = 0; i < k.files.size(); ++i)
      EXPECT_EQ(techniques[i]["measurement aggregate document"]["custom information document"]
                          ["data file"],
                k.files[i]);
    EXPECT_EQ(aggregate["data system document"]["UNC path"], k.source);
    EXPECT_EQ(aggregate["data system document"]["ASM file identifier"], "out.json");
  }
}

TEST(AsmDocument, NothingLoadedWritesNoFile) {
  ScratchFolder folder("asm");
  const std::string path = folder.Path("none.json");
  std::string error;
  // When every run is empty the call returns false, leaves an error text and creates no file at
  // the path.
  EXPECT_FALSE(WriteAsmFile(path, {AsmRun{}, AsmRun{}}, {}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace delvorin::testing
