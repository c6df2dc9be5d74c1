// The Kinetics page in the window on a synthetic 1:1 run: the widgets follow the page model
// (model buttons, the table's columns, the lamp, the warnings), and after a fit the models
// lie over the data in the graph and the residual graph shows what is left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <cmath>

#include "core/control_registry.h"
#include "core/kinetics/kinetics_intervals.h"
#include "core/kinetics/kinetics_page.h"
#include "core/plot/palette.h"
#include "fit/kinetic_model.h"
#include "support/kinetics_window.h"
#include "support/qt_test_app.h"
#include "ui/fit_progress_dialog.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/main_form.h"
#include "ui/pages/kinetics_page_view.h"
#include "ui/plot/t_plot.h"

namespace delvorin {
namespace {

using KineticsPageTest = testing::QtAppTest;

// The run shown with the 1:1 model over 10 to 70 s, ready for Fit.
KineticsPageView* ShowRunForFit(TMainForm& form) {
  KineticsPageView* page = testing::ShowKineticRun(form);
  Analysis& a = form.analysis();
  EXPECT_EQ(SetControl(a, "StartKinBox", "10"), "");
  EXPECT_EQ(SetControl(a, "EndKinBox", "70"), "");
  EXPECT_EQ(SetControl(a, "KinkakdButton", "1"), "");
  a.PendingStage = kNoPendingStage;  // the boxes' delayed refresh is not waited for
  page->Show();
  return page;
}

void TypeInto(QLineEdit* box, const char* text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

QRgb CentreColour(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  return image.pixel(image.width() / 2, image.height() / 2) & 0xffffff;
}

std::vector<std::string> ColumnTitles(const CellTable& table) {
  std::vector<std::string> titles;
  for (int col = 1; col < table.ColCount(); ++col) titles.push_back(table.Text(col, 0));
  return titles;
}

// Whether the colour lies within `radius` pixels of p.
bool Near(const QImage& image, QPoint p, QRgb colour, int radius = 2) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint q = p + QPoint(dx, dy);
      if (image.rect().contains(q) && (image.pixel(q) & 0xffffff) == colour) return true;
    }
  return false;
}

TEST_F(KineticsPageTest, TheWidgetsFollowTheModelButtonsTheLampAndTheWarnings) {
  TMainForm form;
  KineticsPageView* page = testing::ShowKineticRun(form);
  ASSERT_TRUE(page && page->isVisible());
  Analysis& a = form.analysis();
  const CellTable& table = a.Page.Kinetics.KineticsGrid;
  auto radio = [&](const char* name) { return page->findChild<QRadioButton*>(name); };
  auto button = [&](const char* name) { return page->findChild<QPushButton*>(name); };

  // No model yet: no table, nothing to fit, the lamp red.
  EXPECT_TRUE(radio("NoKinButton")->isChecked());
  EXPECT_FALSE(page->KineticsGrid()->isVisible());
  EXPECT_FALSE(button("FitButton")->isEnabled());
  EXPECT_EQ(CentreColour(page->FitStatusPanel()), 0xFF0000u);

  // The injection times typed into the boxes reach the settings and the graph's lines.
  TypeInto(page->findChild<QLineEdit*>("StartKinBox"), "10");
  TypeInto(page->findChild<QLineEdit*>("EndKinBox"), "70");
  EXPECT_EQ(a.Page.Kinetics.Settings(1).CommonStart, 10.0);
  EXPECT_EQ(a.Page.Kinetics.Settings(1).CommonEnd, 70.0);
  EXPECT_EQ(page->KineticsPlot()->StartLineTime, 10.0);
  EXPECT_EQ(page->KineticsPlot()->EndLineTime, 70.0);

  // "ka kd": its five columns, one row for the analyte, models drawn, residuals below
  // (drawn with the residual graphs' record).
  a.GraphProps.ResultTypeProps[gtCurveRes].PointScale = 2.5f;
  QTest::mouseClick(radio("KinkakdButton"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(a.Page.Kinetics.Settings(1).KineticModel, 2);
  EXPECT_TRUE(radio("KinkakdButton")->isChecked());
  EXPECT_FALSE(radio("NoKinButton")->isChecked());
  EXPECT_TRUE(page->KineticsGrid()->isVisible());
  EXPECT_EQ(ColumnTitles(table), (std::vector<std::string>{"k^a", "k^d", "Rmax", "K^D", "Res sd"}));
  ASSERT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.Text(0, 1), "Analyte 1");
  for (const char* name :
       {"EstimateButton", "FitButton", "FixButton", "FloatButton", "OptionsButton"})
    EXPECT_TRUE(button(name)->isEnabled()) << name;
  EXPECT_FALSE(button("IntervalsButton")->isEnabled());  // nothing fitted yet
  TPlot* plot = page->KineticsPlot();
  EXPECT_TRUE(plot->ShowModels);
  EXPECT_EQ(plot->CurveCount(), 4);
  EXPECT_TRUE(plot->HasSim());
  EXPECT_EQ(plot->EndLineTime, 70.0);
  EXPECT_TRUE(page->ResidualPlot()->HasData());
  EXPECT_EQ(page->ResidualPlot()->PointScale, 2.5f);
  const QList<int> sizes = page->KinPlotSplitter()->sizes();
  ASSERT_GT(sizes.value(0) + sizes.value(1), 0);
  EXPECT_NEAR(static_cast<double>(sizes.value(1)) / (sizes.value(0) + sizes.value(1)), 0.2, 0.02);

  // Dragging the start line writes its time into "Inj start".
  plot->OnStartChange(plot, 12.5);
  EXPECT_EQ(page->findChild<QLineEdit*>("StartKinBox")->text(), "12.50");
  EXPECT_EQ(a.Page.Kinetics.Settings(1).CommonStart, 12.5);

  // "kd": the half-life takes the place of the association columns.
  QTest::mouseClick(radio("KinkdButton"), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(ColumnTitles(table), (std::vector<std::string>{"k^d", "t^1/2", "Res sd"}));

  // The lamp shows the flow cell's fit state.
  a.Page.Kinetics.Settings(1).FitDone = true;
  page->Refresh();
  EXPECT_EQ(CentreColour(page->FitStatusPanel()), 0x008000u);
  a.Page.Kinetics.Settings(1).FitDone = false;
  page->Refresh();
  EXPECT_EQ(CentreColour(page->FitStatusPanel()), 0xFF0000u);

  // Flow cell 2 has no curves with a concentration: its warning shows above the graph.
  auto* tabs = page->findChild<QTabBar*>("KinFcTab");
  ASSERT_EQ(tabs->count(), 4);
  tabs->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(a.Page.Kinetics.FlowCell(), 2);
  EXPECT_TRUE(page->WarningLabel()->isVisible());
  EXPECT_EQ(page->WarningLabel()->text().toStdString(), kKinWarnZeroConc);
  EXPECT_TRUE(radio("NoKinButton")->isChecked());
  tabs->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_FALSE(page->WarningLabel()->isVisible());
  EXPECT_TRUE(radio("KinkdButton")->isChecked());

  // The reference flow cell is not analysed.
  a.Page.Ref.RefNoneButton.Checked = false;
  a.Page.Ref.Ref1Button.Checked = true;
  page->Show();
  EXPECT_TRUE(page->WarningLabel()->isVisible());
  EXPECT_EQ(page->WarningLabel()->text().toStdString(), kKinWarnReference);
  EXPECT_TRUE(radio("NoKinButton")->isChecked());
  EXPECT_FALSE(page->KineticsGrid()->isVisible());
}

TEST_F(KineticsPageTest, AfterAFitTheModelsLieOverTheDataAndTheResidualsAreSmall) {
  TMainForm form;
  KineticsPageView* page = ShowRunForFit(form);
  Analysis& a = form.analysis();

  // The fit runs in the progress dialog, which closes by itself on success.
  EXPECT_EQ(form.FitFlowCells(1), 1);
  EXPECT_FALSE(form.FitProgressDialog()->isVisible());
  // The status bar says how it ended.
  EXPECT_TRUE(form.statusBar()->currentMessage().startsWith("Fit OK after "))
      << form.statusBar()->currentMessage().toStdString();
  const KineticsPage& kin = a.Page.Kinetics;
  EXPECT_TRUE(kin.Settings(1).FitDone);
  EXPECT_EQ(CentreColour(page->FitStatusPanel()), 0x008000u);
  // The Intervals button computes the intervals of the current fit again.
  auto* intervals = page->findChild<QPushButton*>("IntervalsButton");
  ASSERT_NE(intervals, nullptr);
  EXPECT_TRUE(intervals->isEnabled());
  ForgetKineticIntervals(a, 1);
  QTest::mouseClick(intervals, Qt::LeftButton);
  QApplication::processEvents();
  const TCurveKinetics& first =
      a.Store.Info().Kinetics[static_cast<size_t>(a.Store.Slot(StageKinetics).RawCurve[0])];
  EXPECT_TRUE(first.Block(BlockKa).Ci.Computed && first.KdCi.Computed);
  EXPECT_FALSE(page->ChisqLabel()->text().isEmpty());
  const testing::KineticRunTruth truth;
  const StageBuffer& slot = a.Store.Slot(StageKinetics);
  ASSERT_EQ(slot.CurveCount, 4);
  const TCurveKinetics& record = a.Store.Info().Kinetics[static_cast<size_t>(slot.RawCurve[0])];
  EXPECT_NEAR(record.Value(BlockKa), truth.ka, truth.ka * 0.01);
  EXPECT_NEAR(record.Value(BlockKd), truth.kd, truth.kd * 0.01);
  EXPECT_NE(kin.KineticsGrid.Text(4, 1).find("nM"), std::string::npos);

  // Along every curve, the model (orange) is drawn where the graph's own mapping puts it.
  QApplication::processEvents();
  TPlot* plot = page->KineticsPlot();
  const QImage image = plot->grab().toImage();
  ASSERT_GT(plot->XScale, 0.0);
  for (int c = 0; c < slot.CurveCount; ++c) {
    const TCurveKinetics& r =
        a.Store.Info().Kinetics[static_cast<size_t>(slot.RawCurve[static_cast<size_t>(c)])];
    for (double t : {25.0, 50.0, 68.0, 90.0, 130.0}) {
      double y = 0.0;
      ASSERT_EQ(EvaluateModel(r, 1, &t, &y), 0);
      const QPoint at(static_cast<int>(plot->AreaLeft + (t - plot->XMin) * plot->XScale + 0.5),
                      static_cast<int>(plot->AreaBottom + (y - plot->YMin) * plot->YScale + 0.5));
      EXPECT_TRUE(Near(image, at, kModelOrange)) << "curve " << c << " at " << t << " s";
    }
  }

  // The residual graph is there, below the kinetics graph, and shows the small wobble.
  TPlot* residual = page->ResidualPlot();
  EXPECT_TRUE(residual->isVisible());
  EXPECT_GT(residual->height(), 20);
  EXPECT_TRUE(residual->HasData());
  EXPECT_FALSE(residual->ShowXLabels);
  std::span<double> residuals = a.Store.KineticResidualY(0);
  ASSERT_FALSE(residuals.empty());
  double largest = 0.0;
  for (int j = 0; j < slot.PointCount[0]; ++j)
    largest = std::max(largest, std::abs(residuals[static_cast<size_t>(j)]));
  EXPECT_GT(largest, 0.0);
  EXPECT_LT(largest, 0.1);

  // The residuals lie under their curves: both graphs map the same times to the same
  // columns, whatever the widths of their own labels.
  residual->grab();
  plot->grab();
  QApplication::processEvents();
  ASSERT_GT(residual->XScale, 0.0);
  EXPECT_EQ(residual->XMin, plot->XMin);
  EXPECT_EQ(residual->XMax, plot->XMax);
  const double rightOfResidual = residual->mapTo(page, QPoint(0, 0)).x() + residual->AreaRight;
  const double rightOfCurves = plot->mapTo(page, QPoint(0, 0)).x() + plot->AreaRight;
  EXPECT_NEAR(rightOfResidual, rightOfCurves, 0.5);
  const double leftOfResidual = residual->mapTo(page, QPoint(0, 0)).x() + residual->AreaLeft;
  const double leftOfCurves = plot->mapTo(page, QPoint(0, 0)).x() + plot->AreaLeft;
  EXPECT_NEAR(leftOfResidual, leftOfCurves, 0.5);
}

TEST_F(KineticsPageTest, ConstantsOfCurvesThatChangedShowAsAnEarlierFits) {
  TMainForm form;
  KineticsPageView* page = ShowRunForFit(form);
  Analysis& a = form.analysis();
  ASSERT_EQ(form.FitFlowCells(1), 1);
  page->Show();
  EXPECT_FALSE(page->StaleLabel()->isVisible());

  // The curves scaled on the Compound page: the constants are those of the curves before.
  ASSERT_EQ(SetControl(a, "ScaleBox", "2"), "");
  ASSERT_EQ(SetControl(a, "ScaleCheck", "1"), "");
  page->Show();
  QApplication::processEvents();
  EXPECT_TRUE(page->StaleLabel()->isVisible());
  EXPECT_EQ(page->StaleLabel()->text(), "refit needed");
  EXPECT_EQ(CentreColour(page->FitStatusPanel()), 0xff0000u);
  EXPECT_TRUE(a.Page.Kinetics.KineticsGrid.Hidden(1, 1));  // drawn in the grey style

  // Scaling off again gives the fitted curves back, and the fit is current.
  ASSERT_EQ(SetControl(a, "ScaleCheck", "0"), "");
  page->Show();
  QApplication::processEvents();
  EXPECT_FALSE(page->StaleLabel()->isVisible());
  EXPECT_EQ(CentreColour(page->FitStatusPanel()), 0x008000u);
  EXPECT_FALSE(a.Page.Kinetics.KineticsGrid.Hidden(1, 1));
}

}  // namespace
}  // namespace delvorin
