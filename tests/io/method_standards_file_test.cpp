// Solvent standards imported from another method file: the three refusals, an import that
// corrects the example with the file's calibration, the Dmso page's ways to name the file
// and what a method keeps of imported standards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/control_registry.h"
#include "core/stages/solvent.h"
#include "io/method_file.h"
#include "method_solvent_fixture.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

// A standards file whose flow cells 2 and 3 follow the line y = 0.5 + 0.02 x exactly and
// flow cell 4 the line y = -1 + 0.01 x (x the reference response), one flow cell-2
// standard off the line but rejected.
std::string StandardsText(const char* reference = "Reference: 1\n\n") {
  return std::string("Delvorin 2.00 Method File\n10:00:00  01/02/2026\n\n") +
         "Source: C:\\runs\\other_run.txt\n\nInj end: 90\n" + reference +
         "DMSO: 20\t70\tlinear\n"
         "DMSOSource: elsewhere.dlv\n"
         "Standards: 4\t0\t4\t3\t2\n"
         "-100.0000\t0.0000\t100.0000\t200.0000\n"
         "-1.5000\t0.5000\t55.0000*\t4.5000\n"
         "-1.5000\t0.5000\t2.5000\n"
         "-2.0000\t-1.0000\n"
         "\n";
}

double Line(int fc, double x) {
  return fc == 4 ? -1 + 0.01 * x : 0.5 + 0.02 * x;
}

class StandardsFile : public ::testing::Test {
 protected:
  ScratchFolder folder{"delvorin_standards"};
  ExampleAnalysis e{true};
  std::string Set(const std::string& name, const std::string& value) {
    return SetControl(e.a, name, value);
  }
};

TEST_F(StandardsFile, RefusalsSayWhyAndLeaveTheStandardsInUse) {
  ASSERT_TRUE(e.host.messages.empty());
  const SolventStandards kept = e.a.Standards;
  const std::string noStandards = folder.Write(
      "none.dlv", "Delvorin 2.00 Method File\nnow\n\nReference: 1\nDMSO: 1\t2\tlinear\n");
  const std::string emptyStandards = folder.Write(
      "empty.dlv", "Delvorin 2.00 Method File\nnow\n\nReference: 1\nStandards: 0\t0\t0\t0\t0\n");
  const std::string otherReference = folder.Write("ref2.dlv", StandardsText("Reference: 2\n"));
  const std::string noReference = folder.Write("noref.dlv", StandardsText(""));
  const struct {
    std::string path;
    const char* message;
  } cases[] = {{folder.Path("missing.dlv"), "Could not open standards file"},
               {noStandards, "No DMSO standards in that file"},
               {emptyStandards, "No DMSO standards in that file"},
               {otherReference, "Wrong reference cell in that file"},
               {noReference, "Wrong reference cell in that file"}};
  for (const auto& c : cases) {
    e.host.messages.clear();
    EXPECT_FALSE(ReadStandardsFile(e.a, c.path)) << c.path;
    ASSERT_EQ(e.host.messages.size(), 1u) << c.path;
    EXPECT_EQ(e.host.messages[0].text, c.message);
    EXPECT_EQ(e.host.messages[0].caption, "Load Standards Error");
    EXPECT_EQ(e.a.Standards.Lists[2].size(), kept.Lists[2].size());
    EXPECT_EQ(e.a.Page.Dmso.StartDMSOBox.Text, "30");
  }
}

TEST_F(StandardsFile, ImportedStandardsCorrectTheExampleWithTheFilesCalibration) {
  const std::string path = folder.Write("standards.dlv", StandardsText());
  EXPECT_EQ(Set("DMSOFileBox", path), "");
  ASSERT_TRUE(e.host.messages.empty()) << e.host.messages[0].text;
  const DmsoPage& page = e.a.Page.Dmso;
  EXPECT_EQ(page.DMSOGroup.ItemIndex, 3);
  EXPECT_TRUE(page.DMSOFileBox.Enabled);
  EXPECT_EQ(page.DMSOFileBox.Text, path);  // not the file's data or its own source
  EXPECT_EQ(page.StartDMSOBox.Text, "20");
  EXPECT_EQ(page.StopDMSOBox.Text, "70");
  EXPECT_EQ(e.a.Standards.FitOrder, 1);
  EXPECT_EQ(e.a.TabCaption(PageId::Dmso), "DMSO");

  // The calibration is the file's: the rejected standard is left out.
  const SolventStandards& st = e.a.Standards;
  EXPECT_EQ(st.PairsUsed[2], 3);
  EXPECT_EQ(st.PairsUsed[3], 3);
  EXPECT_EQ(st.PairsUsed[4], 2);
  for (int fc : {2, 3, 4})
    for (double x : {-50.0, 10.0, 300.0})
      EXPECT_NEAR(EvaluateCalibration(e.a, fc, x), Line(fc, x), 1e-9) << fc << " " << x;

  // Each sample is its input less the file's line at its injection's reference response,
  // up to the end of the injection (90 s).
  const CurveStore& store = e.a.Store;
  const StageBuffer& in = store.Slot(store.FindInputStage(StageSolvent));
  const StageBuffer& out = store.Slot(StageSolvent);
  ASSERT_GT(out.CurveCount, 0);
  int checked = 0;
  for (int g = 0; g < out.CurveCount; ++g) {
    const int raw = out.RawCurve[static_cast<size_t>(g)];
    int c = 0;
    while (c < in.CurveCount && in.RawCurve[static_cast<size_t>(c)] != raw) ++c;
    ASSERT_LT(c, in.CurveCount);
    const int injection = store.Info().Injection[static_cast<size_t>(raw)];
    const int fc = store.Info().FlowCell[static_cast<size_t>(raw)];
    const SampleReference& ref = st.SampleRefs.at(static_cast<size_t>(injection));
    ASSERT_TRUE(ref.Shown);
    const double error = Line(fc, ref.Value);
    for (int j = 0; j < out.PointCount[static_cast<size_t>(g)]; ++j) {
      const auto jj = static_cast<size_t>(j);
      const double t = out.X(g)[jj];
      const double expected = t >= 0 && t <= 90 ? in.Y(c)[jj] - error : in.Y(c)[jj];
      ASSERT_NEAR(out.Y(g)[jj], expected, 1e-9) << raw << " t " << t;
    }
    ++checked;
  }
  EXPECT_EQ(checked, out.CurveCount);
}

TEST_F(StandardsFile, ScriptMayNameTheFileBeforeOrAfterChoosingFile) {
  const std::string path = folder.Write("standards.dlv", StandardsText());
  ExampleAnalysis byGroup(true, {"DMSOGroup=3", "DMSOFileBox=" + path});
  ExampleAnalysis byBox(true, {"DMSOFileBox=" + path, "DMSOGroup=3"});
  for (ExampleAnalysis* x : {&byGroup, &byBox}) {
    EXPECT_TRUE(x->host.messages.empty()) << x->host.messages[0].text;
    EXPECT_TRUE(x->a.Switch.Solvent);
    EXPECT_EQ(x->a.Page.Dmso.DMSOGroup.ItemIndex, 3);
    EXPECT_EQ(x->a.Standards.PairsUsed[2], 3);
    EXPECT_TRUE(x->a.Store.Slot(StageSolvent).Allocated());
  }
  // "File" with no file named: the correction goes off and says why.
  ExampleAnalysis unnamed(true, {"DMSOGroup=3"});
  EXPECT_FALSE(unnamed.a.Switch.Solvent);
  EXPECT_EQ(unnamed.host.Count("Could not open standards file"), 1);
}

TEST_F(StandardsFile, ButtonAndFileChoiceAskForTheFileAndKeepTheBoxOnFailure) {
  const std::string good = folder.Write("standards.dlv", StandardsText());
  const std::string wrong = folder.Write("ref2.dlv", StandardsText("Reference: 2\n"));
  e.host.chosen = wrong;
  DMSOFileButtonClick(e.a);
  ASSERT_EQ(e.host.dialogs.size(), 1u);
  EXPECT_EQ(e.host.dialogs[0], "Open|Delvorin files|*.dlv");
  EXPECT_EQ(e.host.Count("Wrong reference cell in that file"), 1);
  EXPECT_EQ(e.a.Page.Dmso.DMSOFileBox.Text, "");
  EXPECT_EQ(e.a.Page.Dmso.DMSOGroup.ItemIndex, 2);  // the parabola of the data stays

  e.host.chosen = good;
  DMSOFileButtonClick(e.a);
  EXPECT_EQ(e.a.Page.Dmso.DMSOFileBox.Text, good);
  EXPECT_EQ(e.a.Page.Dmso.DMSOGroup.ItemIndex, 3);
  EXPECT_EQ(e.a.Standards.FitOrder, 1);

  // Choosing "File" reads the named file without asking; with no file named it asks, and a
  // cancelled dialog leaves the correction off.
  Set("DMSOGroup", "1");
  e.host.dialogs.clear();
  Set("DMSOGroup", "3");
  EXPECT_TRUE(e.host.dialogs.empty());
  EXPECT_TRUE(e.a.Switch.Solvent);
  e.a.Page.Dmso.DMSOFileBox.Text = "";
  Set("DMSOGroup", "1");
  e.host.chosen.reset();
  Set("DMSOGroup", "3");
  EXPECT_EQ(e.host.dialogs.size(), 1u);
  EXPECT_FALSE(e.a.Switch.Solvent);
  EXPECT_EQ(e.a.Page.Dmso.DMSOGroup.ItemIndex, 0);

  // A typed name of a file that gives no standards turns the correction off.
  Set("DMSOGroup", "1");
  Set("DMSOFileBox", wrong);
  EXPECT_FALSE(e.a.Switch.Solvent);
  EXPECT_EQ(e.a.TabCaption(PageId::Dmso), "Dmso");
}

TEST_F(StandardsFile, ImportedStandardsRoundTripWithAndWithoutTheData) {
  const std::string path = folder.Write("standards.dlv", StandardsText());
  Set("DMSOFileBox", path);
  ASSERT_EQ(e.a.Page.Dmso.DMSOGroup.ItemIndex, 3);
  const std::string written = e.OurLines();
  EXPECT_NE(written.find("DMSO: 20\t70\tlinear\nDMSOSource: " + path + "\n"), std::string::npos)
      << written;
  EXPECT_NE(written.find("55.0000*"), std::string::npos);
  EXPECT_EQ(written.find("Rejected:"), std::string::npos);

  ExampleAnalysis after(false);
  after.Read(written, true);
  EXPECT_EQ(after.OurLines(), written);
  EXPECT_EQ(after.a.Standards.PairsUsed, e.a.Standards.PairsUsed);
  const StageBuffer& x = e.a.Store.Slot(StageSolvent);
  const StageBuffer& y = after.a.Store.Slot(StageSolvent);
  ASSERT_EQ(x.CurveCount, y.CurveCount);
  for (int c = 0; c < x.CurveCount; ++c)
    for (int j = 0; j < x.PointCount[static_cast<size_t>(c)]; ++j)
      ASSERT_EQ(x.Y(c)[static_cast<size_t>(j)], y.Y(c)[static_cast<size_t>(j)]);

  // A method read without its data keeps the file's standards for the data loaded next.
  BareAnalysis bare;
  bare.Read(written);
  EXPECT_EQ(bare.a.Standards.Lists[2].size(), 4u);
  EXPECT_EQ(bare.a.Standards.Lists[2][2].CurveMark, kStandardRejected);
}

}  // namespace
}  // namespace delvorin::testing
