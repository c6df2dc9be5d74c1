// The Graph Properties dialog driven through its controls: what it shows for a graph, what
// OK, "Apply to all" and Cancel leave in the records and the graphs, and that the window
// draws with the record the dialog wrote.
#include "ui/graph_prop_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/analysis.h"
#include "core/plot/graph_properties_text.h"
#include "core/settings_script.h"
#include "support/example_settings.h"
#include "support/qt_test_app.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"
#include "ui/main_form.h"
#include "ui/pages/affinity_page_view.h"
#include "ui/plot/plot_graph.h"
#include "ui/plot/t_plot.h"
#include "ui/stage_tab_bar.h"

namespace delvorin::testing {
namespace {

// Writes the whole record through WriteGraphPropsText, so two records can be compared as one
// string and a single field can be looked for in the written text.
std::string Text(const TGraphPropData& r) {
  std::string out;
  WriteGraphPropsText(out, r);
  return out;
}

// Each test gets a fresh host, an Analysis bound to it and a dialog bound to that Analysis. The
// members are built in declaration order, so host must stay above a and a above dialog, because
// each constructor takes the one before it.
class GraphPropDlgTest : public QtAppTest {
 protected:
  // Later expectations rely on the analysis starting at its defaults, for example CopyHeight of
  // 600 in the OK and Cancel tests.
  void SetUp() override { a.Reset(); }

  template <class T>
  T* Find(const char* name) {
    // Looks the control up by its object name. A missing name marks the test failed and returns
    // null, so the message says which control was not found.
    T* w = dialog.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
  QCheckBox* Check(const char* name) { return Find<QCheckBox>(name); }

  // Runs Execute; act works the controls while the dialog is open and ends by pressing
  // the button named.
  bool Run(PlotGraph& graph, PageId page, GraphRole role, const char* button,
           const std::function<void()>& act, const std::vector<PlotGraph*>& results = {}) {
    // A zero-delay timer fires only once Execute's modal event loop is running, so act works on
    // the open dialog. act and button are copied into the lambda, which runs later.
    QTimer::singleShot(0, &dialog, [this, act, button] {
      act();
      // If no button has that name nothing is clicked, and the reject below still ends the dialog.
      if (auto* b = dialog.findChild<QPushButton*>(button)) b->click();
      if (dialog.isVisible()) dialog.reject();  // never leave a test waiting
    });
    // As the tests use it, Execute returns true after OK or "Apply to all" and false after Cancel.
    return dialog.Execute(graph, page, role, results);
  }

  RecordingHost host;
  Analysis a{host};
  TGraphPropDlg dialog{a};
};

TEST_F(GraphPropDlgTest, OkWritesTheControlsIntoTheStageRecordAndTheGraph) {
  PlotGraph graph;
  graph.SetProperties(a.GraphProps.StageProps[StageRaw]);
  const bool changed = Run(graph, PageId::Data, GraphRole::DataGraph, "OkButton", [&] {
    EXPECT_FALSE(Find<QPushButton>("AllButton")->isEnabled());
    EXPECT_FALSE(Check("KdInsetCheck")->isEnabled());
    EXPECT_FALSE(Check("LogXCheck")->isEnabled());
    EXPECT_TRUE(Check("AutoYCheck")->isChecked());
    Check("ShowPointCheck")->click();
    Box("YmaxBox")->selectAll();
    QTest::keyClicks(Box("YmaxBox"), "42.5");
    EXPECT_FALSE(Check("AutoYCheck")->isChecked());  // typing a range keeps it
    Box("XTitleBox")->setText("Time (s)");
    Box("CurveWidthBox")->setText("3");
    Box("CopyWidthBox")->setText("1600");
  });
  EXPECT_TRUE(changed);
  const TGraphPropData& r = a.GraphProps.StageProps[StageRaw];
  EXPECT_TRUE(r.ShowPoints);
  EXPECT_FALSE(r.AutoScaleY);
  EXPECT_EQ(r.YMax, 42.5);
  EXPECT_EQ(r.XTitle, "Time (s)");
  EXPECT_EQ(r.CurveWidth, 3);
  EXPECT_EQ(a.GraphProps.CopyWidth, 1600);
  // Only CopyWidth was edited, so CopyHeight keeps its default of 600.
  EXPECT_EQ(a.GraphProps.CopyHeight, 600);
  EXPECT_TRUE(graph.ShowPoints);
  EXPECT_EQ(graph.YMax, 42.5);
  EXPECT_EQ(graph.XTitle, "Time (s)");
  // The other records are untouched.
  EXPECT_FALSE(a.GraphProps.StageProps[StageZero].ShowPoints);
}

TEST_F(GraphPropDlgTest, CancelChangesNothing) {
  PlotGraph graph;
  graph.SetProperties(a.GraphProps.StageProps[StageZero]);
  // This range differs from the record. After Cancel the graph still holds 3, so Cancel did not
  // copy the box values into the graph.
  graph.XMin = 3;  // a zoomed graph: its range in use is not taken either
  const std::string before = Text(a.GraphProps.StageProps[StageZero]);
  const bool changed = Run(graph, PageId::Zero, GraphRole::OutputGraph, "CancelButton", [&] {
    Check("ShowPointCheck")->click();
    QTest::keyClicks(Box("XminBox"), "7");
    Box("CopyHeightBox")->setText("10");
  });
  EXPECT_FALSE(changed);
  EXPECT_EQ(Text(a.GraphProps.StageProps[StageZero]), before);
  EXPECT_EQ(a.GraphProps.CopyHeight, 600);
  EXPECT_FALSE(graph.ShowPoints);
  EXPECT_EQ(graph.XMin, 3);
}

// With NormalizeAffinity off, the affinity graph uses the StageBound record. With a log x axis the
// record stores exponents: XMin -9 is shown as "1.00e-9", and the typed "1e-5" comes back as XMax
// -5.
TEST_F(GraphPropDlgTest, LogAffinityRangeAndTheAxisSwitches) {
  a.Page.Affinity.NormalizeAffinity = false;
  TGraphPropData& bound = a.GraphProps.StageProps[StageBound];
  bound.AutoScaleX = false;
  bound.XMin = -9;
  bound.XMax = -4;
  PlotGraph graph;
  graph.SetKdPlot(true);
  graph.SetProperties(bound);
  Run(graph, PageId::Affinity, GraphRole::AffinityGraph, "OkButton", [&] {
    EXPECT_EQ(Box("XminBox")->text(), "1.00e-9");
    EXPECT_EQ(Box("XmaxBox")->text(), "1.00e-4");
    EXPECT_TRUE(Check("LogXCheck")->isEnabled());
    EXPECT_FALSE(Check("AutoXCheck")->isChecked());
    // Ticking a check leaves the boxes as they are.
    const QString ymax = Box("YmaxBox")->text();
    // Ticking AutoY here must not refill YmaxBox with another value.
    Check("AutoYCheck")->click();
    EXPECT_EQ(Box("YmaxBox")->text(), ymax);
    Box("XmaxBox")->setText("1e-5");  // set by code: the switch stays as it is
    EXPECT_FALSE(Check("AutoXCheck")->isChecked());
  });
  EXPECT_NEAR(bound.XMin, -9, 1e-12);
  EXPECT_NEAR(bound.XMax, -5, 1e-12);
  EXPECT_FALSE(bound.AutoScaleX);
  EXPECT_TRUE(graph.IsLogPlot);
  EXPECT_NEAR(graph.XMax, -5, 1e-12);

  // Turning the log scale off makes the x axis follow the data again.
  Run(graph, PageId::Affinity, GraphRole::AffinityGraph, "OkButton", [&] {
    // Unticking log x also ticks AutoX, so the stored exponents stop being used as the range and
    // the axis follows the data.
    Check("LogXCheck")->click();
    EXPECT_TRUE(Check("AutoXCheck")->isChecked());
  });
  EXPECT_FALSE(bound.LogScale);
  EXPECT_TRUE(bound.AutoScaleX);
  EXPECT_FALSE(graph.IsLogPlot);
}

TEST_F(GraphPropDlgTest, TheFontAndItsColourComeFromTheirDialogs) {
  PlotGraph graph;
  graph.SetProperties(a.GraphProps.StageProps[StageCrop]);
  // Works on the modal dialog that opens next.
  auto acceptNext = [](std::function<void(QWidget*)> set) {
    QTimer::singleShot(0, [set] { set(QApplication::activeModalWidget()); });
  };
  Run(graph, PageId::Crop, GraphRole::OutputGraph, "OkButton", [&] {
    EXPECT_TRUE(Find<QRadioButton>("AutoFontButton")->isChecked());
    acceptNext([](QWidget* w) {
      auto* fonts = qobject_cast<QFontDialog*>(w);
      EXPECT_NE(fonts, nullptr);
      if (!fonts) return;
      QFont f = fonts->currentFont();
      f.setPointSize(20);
      fonts->setCurrentFont(f);
      fonts->accept();
    });
    Find<QPushButton>("FontButton")->click();
    // Accepting a font moves the choice from the automatic font to the set font.
    EXPECT_TRUE(Find<QRadioButton>("SetFontButton")->isChecked());
    acceptNext([](QWidget* w) {
      auto* colours = qobject_cast<QColorDialog*>(w);
      EXPECT_NE(colours, nullptr);
      if (!colours) return;
      colours->setCurrentColor(QColor(0, 0, 255));
      colours->accept();
    });
    Find<QPushButton>("ColourButton")->click();
  });
  const TGraphPropData& r = a.GraphProps.StageProps[StageCrop];
  EXPECT_FALSE(r.AutoFont);
  EXPECT_EQ(r.Font.Size, 20);
  // The expected heights fit a point size times 96/72, rounded and negated: 20 pt gives 26.67, so
  // -27; 16 pt gives -21 and 9 pt gives -12 in the round-trip test.
  EXPECT_EQ(r.Font.Height, -27);
  // The colour word holds red in its lowest byte and blue in its third, so QColor(0, 0, 255)
  // becomes 0xff0000 and red is 0x0000ff.
  EXPECT_EQ(r.Font.Colour, 0xff0000u);  // blue in the record's colour word
  EXPECT_FALSE(graph.AutoFont);
  EXPECT_EQ(graph.Font.pointSize(), 20);
  EXPECT_EQ(graph.FontColour, QColor(0, 0, 255));
}

TEST_F(GraphPropDlgTest, AStageRecordKeepsItsGraphType) {
  // "Show as % max" without an affinity fit: the page draws plain responses, but the
  // properties go into the "% max" record, which stays a record of that kind.
  a.Page.Affinity.NormalizeAffinity = true;
  PlotGraph graph;
  graph.SetKdPlot(true);
  graph.SetProperties(a.GraphProps.StageProps[StageBound]);
  // The stddev error-bar choice is stored as ErrorBars 3.
  Run(graph, PageId::Affinity, GraphRole::AffinityGraph, "OkButton",
      [&] { Find<QRadioButton>("ErrorStddevButton")->click(); });
  const TGraphPropData& norm = a.GraphProps.StageProps[StageAffinity];
  EXPECT_EQ(norm.ErrorBars, 3);
  // The record written is the StageAffinity one. It keeps type gtBoundNorm, and the StageBound
  // record keeps ErrorBars 0.
  EXPECT_EQ(norm.Type, gtBoundNorm);
  EXPECT_EQ(a.GraphProps.StageProps[StageBound].ErrorBars, 0);
}

// Result graphs made in the test, as the Result page would hold them.
struct ResultGraphs {
  // first and trend share CompFcNum 6, but trend is a trend plot, so it is a different type. This
  // lets the test check that "Apply to all" goes by type and not only by number.
  PlotGraph first, second, trend, affinity;
  ResultGraphs() {
    first.SetCompFcNum(6);
    second.SetCompFcNum(7);
    trend.SetCompFcNum(6);
    trend.SetTrendPlot(true);
    affinity.SetKdPlot(true);
  }
  std::vector<PlotGraph*> All() { return {&first, &second, &trend, &affinity}; }
};

TEST_F(GraphPropDlgTest, ApplyToAllLeavesOneStoredRecordPerResultGraphOfThatType) {
  ResultGraphs g;
  std::vector<TGraphPropData>& stored = a.Page.Result.StoredResultProps;
  TGraphPropData old = DefaultGraphProperties(gtCurve);
  old.CompFcNum = 6;
  TGraphPropData other = DefaultGraphProperties(gtTrend);
  other.CompFcNum = 6;
  // There are two equal curve records for CompFcNum 6, plus a trend record.
  stored = {old, old, other};  // a method file may carry doubles
  int insetFills = 0;
  dialog.FillResultInsets = [&] { ++insetFills; };

  const bool changed = Run(
      g.first, PageId::Result, GraphRole::ResultGraph, "AllButton",
      [&] {
        EXPECT_TRUE(Find<QPushButton>("AllButton")->isEnabled());
        for (const char* name : {"KdInsetCheck", "KonInsetCheck", "KoffInsetCheck", "KmInsetCheck"})
          EXPECT_TRUE(Check(name)->isEnabled()) << name;
        // Together with the Koff inset tick and the memo text, these are the changes that "Apply
        // to all" must copy to second but not to trend.
        Check("ShowPointCheck")->click();
        Check("KoffInsetCheck")->click();
        Find<QPlainTextEdit>("InsetMemo")->setPlainText("first\nsecond");
      },
      g.All());
  EXPECT_TRUE(changed);
  EXPECT_TRUE(g.first.ShowPoints && g.second.ShowPoints);
  EXPECT_FALSE(g.trend.ShowPoints);
  // Ticking only the Koff inset gives the flag word 0x8.
  EXPECT_EQ(g.second.InsetFlags, 0x8);
  EXPECT_EQ(g.second.InsetLines, (QStringList{"first", "second"}));
  EXPECT_EQ(g.trend.InsetFlags, 0);
  // FillResultInsets runs once for the whole apply, not once per graph.
  EXPECT_EQ(insetFills, 1);

  int curves = 0;
  for (const TGraphPropData& r : stored) {
    if (r.Type != gtCurve) continue;
    ++curves;
    EXPECT_TRUE(r.ShowPoints);
    EXPECT_TRUE(r.CompFcNum == 6 || r.CompFcNum == 7);
  }
  EXPECT_EQ(curves, 2);
  // The two duplicate records for 6 collapse into one. The trend record keeps its place at index
  // 0, and the records for 7 and for the affinity graph are added, which makes four.
  ASSERT_EQ(stored.size(), 4u);  // the trend graph's record, plus one for each other graph
  EXPECT_EQ(stored[0].Type, gtTrend);
  EXPECT_EQ(a.GraphProps.ResultTypeProps[gtCurve].InsetFlags, 0x8);
}

TEST_F(GraphPropDlgTest, OkOnTheResultPageKeepsTheTypeRecordAutomatic) {
  ResultGraphs g;
  g.affinity.SetProperties(a.GraphProps.ResultTypeProps[gtBound]);
  Run(
      g.affinity, PageId::Result, GraphRole::ResultGraph, "OkButton",
      [&] {
        // An affinity result graph enables the Kd inset but not the Kon or Km insets.
        EXPECT_TRUE(Check("KdInsetCheck")->isEnabled());
        EXPECT_FALSE(Check("KonInsetCheck")->isEnabled());
        EXPECT_FALSE(Check("KmInsetCheck")->isEnabled());
        QTest::keyClicks(Box("YmaxBox"), "0");
      },
      g.All());
  // OK on the Result page writes the type record, but its scales stay automatic even though a Y
  // range was typed.
  const TGraphPropData& r = a.GraphProps.ResultTypeProps[gtBound];
  EXPECT_TRUE(r.AutoScaleX && r.AutoScaleY);
  EXPECT_FALSE(g.affinity.AutoScaleY);  // the graph itself keeps the typed range
  // Plain OK stores no per-graph records. Only "Apply to all" fills this list.
  EXPECT_TRUE(a.Page.Result.StoredResultProps.empty());
}

TEST_F(GraphPropDlgTest, StoreResultPropsOverwritesOrAppends) {
  ResultGraphs g;
  g.second.ShowPoints = true;
  std::vector<TGraphPropData> stored(1);
  stored[0].Type = gtCurve;
  stored[0].CompFcNum = 7;
  // The record with gtCurve and CompFcNum 7 matches second and is overwritten in place, which is
  // why ShowPoints becomes true. first, with CompFcNum 6, has no match and gets a record appended.
  StoreResultProps({&g.first, &g.second}, stored);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_TRUE(stored[0].ShowPoints);  // overwritten in place
  EXPECT_EQ(stored[1].CompFcNum, 6);
  EXPECT_FALSE(stored[1].ShowPoints);
}

TEST(GraphPropertiesRoundTrip, TheFontsHiddenPartsComeBack) {
  EnsureQtApplication();
  TGraphPropData r = DefaultGraphProperties(gtCurve);
  r.Font.Charset = 238;
  r.Font.Pitch = 2;
  r.Font.Height = -21;
  r.Font.Size = 16;
  r.Font.Colour = 0x0000ff;  // red
  r.AutoFont = false;
  PlotGraph graph;
  // Charset, pitch and height are fields the shown QFont expectations do not cover. The graph must
  // still hand them back unchanged through GetProperties while the size stays the same.
  graph.SetProperties(r);
  EXPECT_EQ(graph.Font.pointSize(), 16);
  EXPECT_EQ(graph.FontColour, QColor(255, 0, 0));
  TGraphPropData back;
  graph.GetProperties(back);
  EXPECT_EQ(back.Font.Charset, 238);
  EXPECT_EQ(back.Font.Pitch, 2);
  EXPECT_EQ(back.Font.Height, -21);
  EXPECT_EQ(back.Font.Size, 16);
  EXPECT_EQ(back.Font.Colour, 0x0000ffu);
  // A new size brings its height along.
  graph.Font.setPointSize(9);
  graph.GetProperties(back);
  EXPECT_EQ(back.Font.Size, 9);
  EXPECT_EQ(back.Font.Height, -12);
  // The charset written into the record's text still holds 238.
  EXPECT_NE(Text(back).find("fr:238\t"), std::string::npos);
}

TEST(GraphPropertiesInTheWindow, TheNextBindingDrawsWhatTheDialogStored) {
  EnsureQtApplication();
  TMainForm form;
  form.resize(900, 600);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  auto* data = form.findChild<TPlot*>("DataPlot");
  ASSERT_TRUE(data);
  ASSERT_TRUE(
      LoadCurves(form.analysis(), {SampledCurve(1, 1, 0, 1, 50, [](double t) { return t; })}));
  form.analysis().RunPipeline(StageRaw);
  form.analysis().RefreshActivePage();
  EXPECT_FALSE(data->ShowPoints);

  TGraphPropDlg dialog(form.analysis());
  QTimer::singleShot(0, &dialog, [&] {
    dialog.findChild<QCheckBox*>("ShowPointCheck")->click();
    dialog.findChild<QLineEdit*>("PointScaleBox")->setText("2.5");
    dialog.findChild<QPushButton*>("OkButton")->click();
  });
  // The result list is left out here, as on any page other than Result.
  ASSERT_TRUE(dialog.Execute(*data, PageId::Data, GraphRole::DataGraph));
  // A pipeline run binds the graph again, from the record.
  data->ShowPoints = false;
  form.analysis().RunPipeline(StageRaw);
  form.analysis().RefreshActivePage();
  EXPECT_TRUE(data->ShowPoints);
  // The text "2.5" typed into PointScaleBox reaches the graph as a float.
  EXPECT_EQ(data->PointScale, 2.5f);
  form.host().autoAnswer = true;
}

TEST(GraphPropertiesInTheWindow, AStageThatIsOffDrawsItsOutputWithItsOwnRecord) {
  EnsureQtApplication();
  TMainForm form;
  form.resize(900, 600);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(
      LoadCurves(form.analysis(), {SampledCurve(1, 1, 0, 1, 50, [](double t) { return t; })}));
  form.analysis().RunPipeline(StageRaw);
  // The Zero page with zeroing off shows its input on both sides; the output graph is
  // the one whose properties go into the Zero record.
  TGraphPropData& zero = form.analysis().GraphProps.StageProps[StageZero];
  // Only the Zero record is edited, so any difference between the two plots comes from which
  // record each plot uses.
  zero.ShowPoints = true;
  zero.CurveWidth = 4;
  // Requesting the page binds both plots. With zeroing off the output shows the same Y values as
  // the input.
  ASSERT_TRUE(form.PageControl()->RequestPage(1));
  auto* from = form.findChild<TPlot*>("FromPlot");
  auto* to = form.findChild<TPlot*>("ToPlot");
  ASSERT_TRUE(from && to);
  EXPECT_EQ(to->Data().Y, from->Data().Y);
  EXPECT_TRUE(to->ShowPoints);
  EXPECT_EQ(to->CurveWidth, 4);
  EXPECT_FALSE(from->ShowPoints);
  // ChosenPropsRecord returns the very record the output plot was drawn with, not a copy of it.
  EXPECT_EQ(&ChosenPropsRecord(form.analysis(), PageId::Zero, GraphRole::OutputGraph), &zero);
  form.host().autoAnswer = true;
}

TEST(GraphPropertiesInTheWindow, TheAffinityGraphDrawsItsRecordsPoints) {
  EnsureQtApplication();
  TMainForm form;
  form.resize(960, 640);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(form.LoadChosen(ExamplePath("example_run.txt")));
  std::string error;
  ASSERT_TRUE(ApplySettings(form.analysis(),
                            ExampleSettings({"example_run.settings", "example_run_chain.settings"},
                                            {"StartBoundBox=70", "FitFcTab=1", "FitCheck=1"}),
                            error))
      << error;
  Analysis& a = form.analysis();
  // The record is changed before the Affinity page is shown, so the plot's ShowPoints and
  // ErrorBars show that binding the page reads the chosen record.
  TGraphPropData& record = ChosenPropsRecord(a, PageId::Affinity, GraphRole::AffinityGraph);
  record.ShowPoints = false;
  record.ErrorBars = 3;
  ASSERT_TRUE(form.ShowPageNamed("Affinity"));
  TPlot* plot = form.AffinityPage()->AffinityPlot();
  EXPECT_FALSE(plot->ShowPoints);
  EXPECT_EQ(plot->ErrorBars, 3);
  form.host().autoAnswer = true;
}

}  // namespace
}  // namespace delvorin::testing
