// The options dialog's Steps tab in the window: Detect fills the table from the reference's
// bulk steps and asks to check the guessed concentrations until one is typed; "Separate"
// offers the flow cell's curves; the Bulk RI tab's jump choice and the rows reach the flow
// cell on OK.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/control_registry.h"
#include "core/kinetics/kinetics_options.h"
#include "core/kinetics/kinetics_steps_tab.h"
#include "support/qt_test_app.h"
#include "support/single_cycle_run.h"
#include "ui/kinetics_options_dialog.h"
#include "ui/main_form.h"

namespace delvorin {
namespace {

// Each test builds its own window and dialog pointer; Open must run first, since dialog starts
// null and Child reads through it.
class KineticsStepsTabTest : public testing::QtAppTest {
 protected:
  // Open loads the single-cycle run, sets reference flow cell 1, alignment and the kinetics tab,
  // and opens the dialog with Steps as its active tab.
  void Open() {
    form.host().autoAnswer = true;
    form.resize(1100, 760);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(testing::LoadSingleCycleRun(form.analysis()));
    // An ASSERT here only leaves Open, so the test wraps Open in ASSERT_NO_FATAL_FAILURE to stop
    // there too.
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"Ref1Button", "1"}, {"AlignCheck", "1"}, {"KinFcTab", "1"}})
      ASSERT_EQ(SetControl(form.analysis(), name, value), "") << name;
    ASSERT_TRUE(form.ShowPageNamed("Kinetics"));
    // ActiveTab is set before ShowFilled, so the dialog opens on the Steps tab that the test's
    // first check expects.
    form.analysis().Page.KineticsOptions.ActiveTab = StepsTab;
    dialog = form.KinOptionsDialog();
    dialog->ShowFilled();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  }
  template <class W>
  W* Child(const char* name) {
    return dialog->findChild<W*>(name);
  }

  TMainForm form;
  TKinOptionsDlg* dialog = nullptr;
};

TEST_F(KineticsStepsTabTest, DetectFillsTheTableAndOkAppliesTheSteps) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Analysis& a = form.analysis();
  KineticsOptionsDialog& d = a.Page.KineticsOptions;
  EXPECT_EQ(dialog->Tabs()->currentWidget()->objectName(), "StepsTab");
  QLabel* warning = Child<QLabel>("StepsWarningLabel");
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(warning->isVisible());
  // Detect gives five rows: the guessed concentrations run from 0.0625 in row 1 to 1 in row 5, and
  // row 6 stays empty.
  QTest::mouseClick(Child<QPushButton>("DetectStepsButton"), Qt::LeftButton);
  EXPECT_EQ(d.StepGrid.Text(3, 5), "1");
  EXPECT_EQ(d.StepGrid.Text(3, 1), "0.0625");
  EXPECT_TRUE(d.StepGrid.Text(1, 6).empty());
  EXPECT_TRUE(warning->isVisible());
  EXPECT_EQ(warning->text().toStdString(), kCheckStepConcentrations);
  // Typing one concentration, "10n" here, is enough to hide the warning.
  d.StepGrid.UserWrite(3, 1, "10n");
  EXPECT_FALSE(warning->isVisible());

  QComboBox* curves = Child<QComboBox>("StepsCurveList");
  EXPECT_FALSE(curves->isEnabled());
  // The curve list is enabled only while "Separate" is chosen.
  QTest::mouseClick(Child<QRadioButton>("StepsSeparateButton"), Qt::LeftButton);
  EXPECT_TRUE(curves->isEnabled());
  EXPECT_EQ(curves->count(), 1);  // the one curve of flow cell 2
  QTest::mouseClick(Child<QRadioButton>("StepsAllButton"), Qt::LeftButton);
  EXPECT_FALSE(curves->isEnabled());
  QRadioButton* perStep = Child<QRadioButton>("JumpPerStepButton");
  dialog->Tabs()->setCurrentIndex(BulkTab);
  // The click lands 6 px in from the left, on the round button itself, as the widget may be wider
  // than its button and caption.
  QTest::mouseClick(perStep, Qt::LeftButton, {}, QPoint(6, perStep->height() / 2));
  EXPECT_TRUE(perStep->isChecked());
  EXPECT_FALSE(Child<QRadioButton>("JumpPerCurveButton")->isChecked());

  // OK copies the rows and choices into flow cell 2's Steps, so the typed "10n" is kept as text
  // and CheckConcentrations ends false.
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  const FlowCellSteps& steps = a.Page.Kinetics.Settings(2).Steps;
  ASSERT_EQ(steps.Rows.size(), 5u);
  EXPECT_EQ(steps.Rows[0].Concentration, "10n");
  EXPECT_TRUE(steps.ForAll);
  EXPECT_TRUE(steps.JumpPerStep);
  EXPECT_FALSE(steps.CheckConcentrations);
}

}  // namespace
}  // namespace delvorin
