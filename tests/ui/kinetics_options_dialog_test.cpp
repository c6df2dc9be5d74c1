// The kinetics options dialog in the window: OK refuses a bad link with the "Link error"
// box and keeps the Link tab, Cancel applies nothing, OK applies the Options tab.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <cstdlib>

#include "core/control_registry.h"
#include "core/flags.h"
#include "core/kinetics/kinetics_options.h"
#include "fit/model_description.h"
#include "support/kinetic_run.h"
#include "support/qt_test_app.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/kinetics_options_dialog.h"
#include "ui/main_form.h"
#include "ui/pages/kinetics_page_view.h"
#include "ui/plot/t_plot.h"

namespace delvorin {
namespace {

class KineticsOptionsDialogTest : public testing::QtAppTest {
 protected:
  // A click on the box itself (the widget may be wider than its box and caption).
  static void ClickBox(QCheckBox* box) {
    ASSERT_TRUE(box && box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }
  // The synthetic run with "ka kd" on flow cell 1, the dialog open and filled.
  void Open() {
    form.host().autoAnswer = true;
    form.host().recordMessages = true;
    form.resize(1100, 760);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(testing::LoadKineticRun(form.analysis()));
    ASSERT_TRUE(form.ShowPageNamed("Kinetics"));
    ASSERT_EQ(SetControl(form.analysis(), "KinkakdButton", "1"), "");
    dialog = form.KinOptionsDialog();
    dialog->ShowFilled();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  }
  // The row of the dialog's grids that shows loaded curve number n (curve + 1).
  int RowOf(int n) {
    const CellTable& links = form.analysis().Page.KineticsOptions.LinkGrid;
    for (int row = 1; row < links.RowCount(); ++row)
      if (links.Text(0, row) == std::to_string(n)) return row;
    return -1;
  }

  TMainForm form;
  TKinOptionsDlg* dialog = nullptr;
};

TEST_F(KineticsOptionsDialogTest, OkRefusesABadLinkWithTheLinkErrorBoxAndKeepsTheLinkTab) {
  Open();
  Analysis& a = form.analysis();
  KineticsOptionsDialog& m = a.Page.KineticsOptions;
  EXPECT_EQ(dialog->windowTitle(), "Kinetics options");
  // One row per modelled curve in every grid, the Link grid's k^d column holding the
  // analyte's first curve for the others.
  ASSERT_EQ(m.LinkGrid.RowCount(), 5);
  EXPECT_EQ(m.BeginGrid.RowCount(), 5);
  const int second = RowOf(2);
  ASSERT_GT(second, 0);
  EXPECT_EQ(m.LinkGrid.Text(5, second), "1");

  // Picking a cell of a row makes its curve bold in the kinetics graph, and dropping it
  // ends that.
  auto shownBold = [&] {
    const PlotData& shown = form.KineticsPage()->KineticsPlot()->Data();
    for (int q = 0; q < shown.CurveCount; ++q)
      if (shown.RawCurve[q] == 1) return IsBold(shown.CurveFlags[q]);
    return false;
  };
  EXPECT_FALSE(shownBold());
  m.LinkGrid.PressCell(2, second, false, false);
  m.LinkGrid.ReleaseDrag();
  EXPECT_TRUE(shownBold());
  m.LinkGrid.ClearSelection();
  EXPECT_FALSE(shownBold());

  // Curve 2 linked to itself.
  dialog->Tabs()->setCurrentIndex(BeginTab);
  m.LinkGrid.UserWrite(5, second, "2");
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  ASSERT_FALSE(form.host().shownMessages.empty());
  EXPECT_EQ(form.host().shownMessages.back().caption, "Link error");
  EXPECT_EQ(form.host().shownMessages.back().text, "Curve is linked to itself (2)");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->Tabs()->currentIndex(), static_cast<int>(LinkTab));
  // Shown, the Link grid's "Curve" column takes what is left: every column is in view.
  QApplication::processEvents();
  TDelvorinGrid* links = dialog->Grid(LinkTab);
  int columns = 0;
  for (int col = 0; col < m.LinkGrid.ColCount(); ++col) columns += links->ColWidth(col) + 1;
  EXPECT_LE(columns, links->viewport()->width());
  EXPECT_GT(links->ColWidth(2), 40);
  // DELVORIN_PLOT_DUMP=folder keeps a picture of the dialog for a look.
  if (const char* dump = std::getenv("DELVORIN_PLOT_DUMP"))
    dialog->grab().save(QString("%1/kinetics_options_link.png").arg(dump));

  // A curve that no row shows.
  m.LinkGrid.UserWrite(5, second, "9");
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(form.host().shownMessages.back().text, "Link value not a listed curve (9)");
  EXPECT_TRUE(dialog->isVisible());

  // Put right, OK closes the dialog.
  m.LinkGrid.UserWrite(5, second, "1");
  const size_t messages = form.host().shownMessages.size();
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_EQ(form.host().shownMessages.size(), messages);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(KineticsOptionsDialogTest, CancelAppliesNothingAndOkAppliesTheOptions) {
  Open();
  Analysis& a = form.analysis();
  const FitControl before = a.Page.Kinetics.Control;
  dialog->Tabs()->setCurrentIndex(OptionsTab);
  QApplication::processEvents();
  auto* iterations = dialog->findChild<QLineEdit*>("MaxItersBox");
  ASSERT_TRUE(iterations);
  EXPECT_EQ(iterations->text().toStdString(), std::to_string(before.MaxIterations));
  iterations->selectAll();
  QTest::keyClicks(iterations, "7");
  ClickBox(dialog->findChild<QCheckBox*>("RestartKinCheck"));
  EXPECT_TRUE(a.Page.KineticsOptions.RestartKinCheck.Checked);
  // "Separate" on the Begin tab opens its grid and closes the box.
  dialog->Tabs()->setCurrentIndex(BeginTab);
  QApplication::processEvents();
  QTest::mouseClick(dialog->findChild<QRadioButton*>("BeginSeparateButton"), Qt::LeftButton);
  EXPECT_TRUE(dialog->Grid(BeginTab)->isEnabled());
  EXPECT_FALSE(dialog->findChild<QLineEdit*>("BeginAllBox")->isEnabled());
  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(a.Page.Kinetics.Control.MaxIterations, before.MaxIterations);
  EXPECT_FALSE(a.Page.Kinetics.RestartIfStalled);
  EXPECT_TRUE(a.Page.Kinetics.Settings(1).StartForAll);

  // The same edits with OK.
  dialog->ShowFilled();
  EXPECT_EQ(dialog->findChild<QLineEdit*>("MaxItersBox")->text().toStdString(),
            std::to_string(before.MaxIterations));
  dialog->Tabs()->setCurrentIndex(OptionsTab);
  QApplication::processEvents();
  iterations->selectAll();
  QTest::keyClicks(iterations, "7");
  ClickBox(dialog->findChild<QCheckBox*>("RestartKinCheck"));
  EXPECT_TRUE(dialog->findChild<QCheckBox*>("RestartKinCheck")->isChecked());
  EXPECT_TRUE(a.Page.KineticsOptions.RestartKinCheck.Checked);
  QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(a.Page.Kinetics.Control.MaxIterations, 7);
  EXPECT_TRUE(a.Page.Kinetics.RestartIfStalled);
}

}  // namespace
}  // namespace delvorin

namespace delvorin {
namespace {

// The dialog's own Undo and Redo: Fix and then Float on the Bulk RI tab are two steps that
// Undo takes back in turn and Redo puts again, by the buttons or by the window's keys; the
// buttons follow the history.
TEST_F(KineticsOptionsDialogTest, UndoAndRedoTakeBackFixAndFloatInTheDialog) {
  ASSERT_NO_FATAL_FAILURE(Open());
  KineticsOptionsDialog& m = form.analysis().Page.KineticsOptions;
  EXPECT_FALSE(dialog->UndoAction()->isEnabled());
  EXPECT_FALSE(dialog->RedoAction()->isEnabled());
  auto fixedCells = [&m] {
    std::string marks;
    for (int row = 1; row < m.BulkGrid.RowCount(); ++row)
      marks += m.BulkGrid.FitFixed(3, row) ? 'F' : '.';
    return marks;
  };
  dialog->Tabs()->setCurrentIndex(BulkTab);
  ASSERT_EQ(m.ActiveTab, BulkTab);
  const std::string filled = fixedCells();
  auto press = [&](const char* button) {
    for (int row = 1; row < m.BulkGrid.RowCount(); ++row) m.BulkGrid.SetSelected(3, row, true);
    dialog->findChild<QAction*>(button)->trigger();
    QApplication::processEvents();
    return fixedCells();
  };
  const std::string fixed = press("FixButton");
  const std::string floated = press("FloatButton");
  ASSERT_EQ(fixed, std::string(fixed.size(), 'F'));
  ASSERT_EQ(floated, std::string(floated.size(), '.'));
  EXPECT_TRUE(dialog->UndoAction()->isEnabled());

  // The buttons, and the window's keys for them anywhere in the dialog.
  dialog->UndoAction()->trigger();
  EXPECT_EQ(fixedCells(), fixed);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  QTest::keyClick(dialog->Tabs(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(fixedCells(), filled);
  EXPECT_FALSE(dialog->UndoAction()->isEnabled());
  EXPECT_TRUE(dialog->RedoAction()->isEnabled());
  QTest::keyClick(dialog->Tabs(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(fixedCells(), fixed);
  QTest::keyClick(dialog->Tabs(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(fixedCells(), floated);
  EXPECT_FALSE(dialog->RedoAction()->isEnabled());
  EXPECT_TRUE(dialog->RedoAction()->toolTip().contains("Ctrl+Shift+Z"));
  dialog->reject();
}

// What a code or a colour stands for is said: the model buttons' tips, the dialog's legend of
// its red and black values, and the units beside the kinetics table's and the dialog's titles.
TEST_F(KineticsOptionsDialogTest, CodesAndColoursAreExplainedAndColumnsCarryUnits) {
  Open();
  for (const KineticModelDescription* m : KineticModels()) {
    auto* button = form.findChild<QRadioButton*>(m->Button);
    ASSERT_NE(button, nullptr) << m->Button;
    EXPECT_EQ(button->toolTip().toStdString(), ModelButtonTip(*m));
  }
  auto* legend = dialog->findChild<QLabel*>("FixedFreeLegend");
  ASSERT_NE(legend, nullptr);
  EXPECT_TRUE(legend->isVisible());
  for (const char* word : {"Red", "fixed", "Black", "free"})
    EXPECT_TRUE(legend->text().contains(word)) << word;
  const Analysis& a = form.analysis();
  struct Column {
    const CellTable* table;
    const char* title;
    const char* shown;
  };
  const Column columns[] = {
      {&a.Page.Kinetics.KineticsGrid, "k^a", "k^a (1/(M\xC2\xB7s))"},
      {&a.Page.Kinetics.KineticsGrid, "k^d", "k^d (1/s)"},
      {&a.Page.Kinetics.KineticsGrid, "Rmax", "Rmax (RU)"},
      {&a.Page.KineticsOptions.BeginGrid, "Begin inj", "Begin inj (s)"},
      {&a.Page.KineticsOptions.BulkGrid, "Inj baseline", "Inj baseline (RU)"},
  };
  for (const Column& c : columns) {
    int found = -1;
    for (int col = 0; col < c.table->ColCount(); ++col)
      if (c.table->Text(col, 0) == c.title) found = col;
    ASSERT_GE(found, 0) << c.title;
    EXPECT_EQ(c.table->TitleWithUnit(found), c.shown);
  }
  dialog->reject();
}

}  // namespace
}  // namespace delvorin
