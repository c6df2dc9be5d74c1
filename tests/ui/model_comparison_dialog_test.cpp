// The comparison's dialog in the window: the page's Compare models button, the table of the
// compared models with the verdict, and a double click on a row that gives the flow cell its
// model as one undo step.
#include "ui/model_comparison_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "core/control_registry.h"
#include "core/kinetics/kinetics_fit_run.h"
#include "core/kinetics/model_adoption.h"
#include "fit/fit_status.h"
#include "support/kinetics_window.h"
#include "support/qt_test_app.h"
#include "ui/main_form.h"

namespace delvorin {
namespace {

using ModelComparisonDialogTest = testing::QtAppTest;

TEST_F(ModelComparisonDialogTest, DoubleClickAdoptsTheRowAsOneUndoStep) {
  TMainForm form;
  ASSERT_NE(testing::ShowKineticRun(form), nullptr);
  Analysis& a = form.analysis();
  auto* button = form.findChild<QPushButton*>("CompareModelsButton");
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(SetControl(a, "StartKinBox", "10"), "");
  ASSERT_EQ(SetControl(a, "EndKinBox", "70"), "");
  ASSERT_EQ(SetControl(a, "KinkakdButton", "1"), "");
  a.PendingStage = kNoPendingStage;
  ASSERT_EQ(FitFlowCell(a, 1, nullptr).Status, FitOk);
  a.RefreshActivePage();
  QApplication::processEvents();
  EXPECT_TRUE(button->isEnabled());

  KeepComparison(a, CompareFlowCellModels(a, 1, nullptr));
  TModelComparisonDialog dialog(a, 1, &form);
  QTableWidget* table = dialog.CompareModelsTable();
  ASSERT_GE(table->rowCount(), 2);
  EXPECT_EQ(table->columnCount(), 9);
  EXPECT_EQ(table->item(0, 0)->text(), "ka kd");
  EXPECT_TRUE(dialog.VerdictLabel()->text().startsWith("Verdict: ka kd"));

  const int steps = a.Undo.Steps();
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QPoint at = table->visualItemRect(table->item(1, 0)).center();
  // A double click is a press, a release and the double click itself.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(dialog.result(), QDialog::Accepted)
      << dialog.findChild<QLabel*>("CompareErrorLabel")->text().toStdString();
  EXPECT_EQ(a.Page.Kinetics.Settings(1).KineticModel, ModelMassTransport);
  EXPECT_EQ(a.Undo.Steps(), steps + 1);
}

}  // namespace
}  // namespace delvorin
