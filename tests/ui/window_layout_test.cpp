// The window as a user sizes and reads it: tabs that follow the window's width, value boxes
// that show their whole values, a minimum size that keeps the graphs usable, and curves named
// in titles, point labels and legends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include "core/control_registry.h"
#include "core/scheme.h"
#include "core/settings_script.h"
#include "support/example_settings.h"
#include "support/qt_test_app.h"
#include "support/synthetic_run.h"
#include "ui/main_form.h"
#include "ui/plot/plot_graph.h"
#include "ui/plot/t_plot.h"
#include "ui/stage_tab_bar.h"

namespace delvorin {
namespace {

using WindowLayoutTest = testing::QtAppTest;

// The example run with its injections described and the everyday chain switched on.
void LoadExample(TMainForm& form) {
  ASSERT_TRUE(form.LoadChosen(testing::ExamplePath("example_run.txt")));
  const std::vector<ControlSetting> settings =
      testing::ExampleSettings({"example_run.settings", "example_run_chain.settings"});
  std::string error;
  ASSERT_TRUE(ApplySettings(form.analysis(), settings, error)) << error;
}

void Settle(TMainForm& form, int width, int height) {
  form.resize(width, height);
  QApplication::processEvents();
}

// The window shown at the given size, answering its questions, with the example loaded.
void ShowExample(TMainForm& form, int width, int height) {
  form.host().autoAnswer = true;
  Settle(form, width, height);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  LoadExample(form);
}

// After shrinking and enlarging the window the twelve tabs share its width again, and a
// click on the middle of each tab reaches that tab.
TEST_F(WindowLayoutTest, TabsFollowTheWindowWidthBothWays) {
  TMainForm form;
  form.host().autoAnswer = true;
  Settle(form, 1100, 700);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  StagePageControl* pc = form.PageControl();
  StageTabBar* bar = pc->stageTabBar();
  auto check = [&](const char* when) {
    const int share = (pc->width() - 3) / pc->count();
    for (int i = 0; i < pc->count(); ++i) {
      EXPECT_EQ(bar->tabRect(i).width(), share) << when << " tab " << i;
      EXPECT_EQ(bar->tabAt(bar->tabRect(i).center()), i) << when;
    }
    // The last tab reaches the right end of the page control.
    EXPECT_GE(bar->tabRect(pc->count() - 1).right(), pc->width() - 3 - pc->count()) << when;
  };
  check("at start");
  Settle(form, 700, 500);
  check("shrunk");
  Settle(form, 1300, 760);
  check("enlarged");
}

// Every value box shows its whole value, also in a large font, and the window keeps the
// stage graphs usable however small it is made.
TEST_F(WindowLayoutTest, BoxesShowTheirValuesAndGraphsKeepAUsableSize) {
  TMainForm form;
  form.host().autoAnswer = true;
  QFont large = form.font();
  large.setPixelSize(20);
  form.setFont(large);
  Settle(form, 1500, 700);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  LoadExample(form);
  Analysis& a = form.analysis();
  const std::pair<const char*, const char*> values[] = {{"StopDMSOBox", "59.08"},
                                                        {"InjEndBox", "64.08"},
                                                        {"InjTimeBox", "0.5218"},
                                                        {"StartBoundBox", "54.08"},
                                                        {"StopAlignBox", "-10.125"}};
  for (const auto& [name, value] : values) EXPECT_EQ(SetControl(a, name, value), "") << name;
  for (const char* page : {"Zero", "Crop", "Align", "Ref", "Dmso", "Bound", "Compound"}) {
    ASSERT_TRUE(form.ShowPageNamed(page)) << page;
    QApplication::processEvents();
    int checked = 0;
    for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
      if (!box->isVisible() || box->text().isEmpty() || box->objectName() == "DMSOFileBox")
        continue;
      const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
      const int room = box->width() - 2 * frame - 4;
      EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), room)
          << page << ": " << box->objectName().toStdString() << " \"" << box->text().toStdString()
          << "\" in " << box->width() << " pixels";
      ++checked;
    }
    EXPECT_GT(checked, 0) << page;
  }

  // Made as small as the window allows, the stage graphs stay usable.
  ASSERT_TRUE(form.ShowPageNamed("Dmso"));
  Settle(form, 300, 200);
  EXPECT_GE(form.width(), form.minimumWidth());
  for (const char* name : {"FromPlot", "ToPlot"}) {
    const TPlot* plot = form.findChild<TPlot*>(name);
    ASSERT_NE(plot, nullptr);
    EXPECT_GE(plot->height(), 150) << name;
    EXPECT_GE(plot->width(), 200) << name;
  }
}

// Widened far beyond its minimum, the window can always be made as small again as it could
// before: the tabs' shared width follows the window, never the other way round.
TEST_F(WindowLayoutTest, AWidenedWindowShrinksBackToItsMinimum) {
  TMainForm form;
  form.host().autoAnswer = true;
  Settle(form, 900, 600);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const int least = form.minimumSizeHint().width();
  ASSERT_LT(least, 900);
  Settle(form, 1590, 600);
  ASSERT_EQ(form.width(), 1590);
  EXPECT_EQ(form.minimumSizeHint().width(), least);
  Settle(form, least, 600);
  EXPECT_EQ(form.width(), least);
}

// The Bound graph carries its legend: one entry per flow cell with bound responses, each at
// the largest response of its flow cell, drawn in a box with a shadow.
TEST_F(WindowLayoutTest, BoundGraphHasItsLegendAndNamedRecords) {
  TMainForm form;
  ASSERT_NO_FATAL_FAILURE(ShowExample(form, 1100, 760));
  ASSERT_TRUE(form.ShowPageNamed("Bound"));
  TPlot* to = form.findChild<TPlot*>("ToPlot");
  ASSERT_NE(to, nullptr);
  const StageBuffer& records = form.analysis().Store.Slot(StageBound);
  ASSERT_GT(records.CurveCount, 0);
  EXPECT_TRUE(to->IsKdPlot);
  EXPECT_TRUE(to->ShowLegend);
  // The example has one analyte on flow cells 2, 3 and 4: the legend names the flow cells.
  ASSERT_EQ(to->LegendItems.size(), 3u);
  const CellTable& ligands = form.analysis().Page.Compound.LigandGrid;
  for (size_t i = 0; i < 3; ++i) {
    const LegendItem& item = to->LegendItems[i];
    const int fc = static_cast<int>(i) + 2;
    EXPECT_EQ(item.Text.toStdString(), ligands.Text(1, fc));
    EXPECT_EQ(records.PointFlags(item.Entry.Curve)[kSlotFlowCell], fc);
    for (int c = 0; c < records.CurveCount; ++c) {
      if (records.PointFlags(c)[kSlotFlowCell] == fc) {
        EXPECT_LE(records.Y(c)[0], records.Y(item.Entry.Curve)[0]);
      }
    }
  }
  ASSERT_EQ(static_cast<int>(to->CurveNames.size()), records.CurveCount);
  EXPECT_EQ(to->CurveNames[0].Text.left(4), "Inj ");
  // The legend is drawn: its box casts a grey shadow on the white graph.
  to->Paint();
  int grey = 0;
  const QImage& image = to->Image();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) grey += (image.pixel(x, y) & 0xffffff) == 0xC0C0C0;
  EXPECT_GT(grey, 40);
}

// A sensorgram graph showing one curve is titled with that curve's injection, its point
// labels can name injection, analyte and flow cell, and selecting another injection in the
// table brings the Data graph back to all curves with the new selection in bold.
TEST_F(WindowLayoutTest, OneCurveIsTitledByItsInjectionAndGivesWayToANewSelection) {
  TMainForm form;
  ASSERT_NO_FATAL_FAILURE(ShowExample(form, 1100, 760));
  TPlot* data = form.findChild<TPlot*>("DataPlot");
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(static_cast<int>(data->CurveNames.size()), data->CurveCount());
  // Raw curve 69 is flow cell 2 of injection 18, cell C2 of the eight-row table: 50 nM.
  data->SetCurve(69);
  data->Paint();
  EXPECT_EQ(data->ShownTitle, "Inj C2: 50.0nM Analyte 1 - Flow cell 2");
  data->PointLabelFormat = "i/a/l";
  EXPECT_EQ(data->PointLabelText(69, 0), "C2/50.0nM Analyte 1/Flow cell 2");

  // Its own cell keeps the single curve; another cell brings all curves back.
  CellTable& scheme = form.analysis().Page.Data.SchemeGrid;
  scheme.PressCell(3, 2, false, false);
  scheme.ReleaseDrag();
  EXPECT_EQ(data->CurrCurve, 69);
  scheme.PressCell(2, 3, false, false);  // B3: injection 11
  scheme.ReleaseDrag();
  EXPECT_EQ(data->CurrCurve, -1);
  const StageBuffer& raw = form.analysis().Store.Raw();
  for (int c = 0; c < raw.CurveCount; ++c)
    EXPECT_EQ(IsBold(raw.CurveFlags[static_cast<size_t>(c)]),
              form.analysis().Store.Info().Injection[static_cast<size_t>(c)] == 11)
        << c;
}

// Crop pushes the windows of the later pages inside its range: each page says so, naming the
// values the user set, and says nothing once Crop is off and the values are back.
TEST_F(WindowLayoutTest, PagesSayWhenTheDataHoldTheirWindowsForced) {
  TMainForm form;
  ASSERT_NO_FATAL_FAILURE(ShowExample(form, 1100, 700));
  Analysis& a = form.analysis();
  ASSERT_EQ(SetControl(a, "StartBoundBox", "70"), "");
  ASSERT_EQ(SetControl(a, "StopBoundBox", "88"), "");
  // 45 s to 120 s: the default crop window starts before the injection and keeps the rest.
  ASSERT_EQ(SetControl(a, "StartCropBox", "45"), "");
  ASSERT_EQ(SetControl(a, "StopCropBox", "120"), "");
  ASSERT_EQ(SetControl(a, "CropCheck", "1"), "");
  const char* pages[] = {"Align", "Dmso", "Bound"};
  for (const char* page : pages) {
    ASSERT_TRUE(form.ShowPageNamed(page)) << page;
    QApplication::processEvents();
    const QWidget* view = form.PageControl()->currentWidget();
    const QLabel* note = view->findChild<QLabel*>("WindowNoteLabel");
    ASSERT_NE(note, nullptr) << page;
    EXPECT_TRUE(note->isVisible()) << page;
    EXPECT_TRUE(note->text().startsWith("Window moved inside the data (set: ")) << page;
  }
  EXPECT_TRUE(form.PageControl()
                  ->currentWidget()
                  ->findChild<QLabel*>("WindowNoteLabel")
                  ->text()
                  .contains("70 to 88"));
  ASSERT_EQ(SetControl(a, "CropCheck", "0"), "");
  for (const char* page : pages) {
    ASSERT_TRUE(form.ShowPageNamed(page)) << page;
    QApplication::processEvents();
    const QLabel* note = form.PageControl()->currentWidget()->findChild<QLabel*>("WindowNoteLabel");
    EXPECT_FALSE(note->isVisible()) << page;
  }
  EXPECT_EQ(a.Page.Bound.StartBoundBox.Text, "70");
  EXPECT_EQ(a.Page.Bound.StopBoundBox.Text, "88");
}

}  // namespace
}  // namespace delvorin
