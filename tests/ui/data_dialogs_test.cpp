// The reorder, chop and hide dialogs in the window: their controls, the checks that keep
// the reorder dialog open, the chop graph's buttons and scroll bars, the hide list's
// check marks, and the commands that open them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/analysis.h"
#include "core/dialogs/chop.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "support/qt_test_app.h"
#include "support/synthetic_run.h"
#include "ui/chop_dialog.h"
#include "ui/data_page.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/hide_dialog.h"
#include "ui/main_form.h"
#include "ui/plot/t_plot.h"
#include "ui/reorder_dialog.h"
#include "ui/scheme_table_menu.h"

namespace delvorin {
namespace {

// Each test gets a new window with six curves in injection-major order: curve 2(n-1)+(fc-1) is
// injection n on flow cell fc. So curves 2 and 3 are injection 2, and curves 4 and 5 are injection
// 3. Each y = n·t + fc over 21 points every 10 s, from 0 to 200 s.
class DataDialogsTest : public testing::QtAppTest {
 protected:
  // Three injections on flow cells 1 and 2, 0 to 200 s, the window shown.
  void SetUp() override {
    // Set before any dialog runs, so the message boxes they raise are kept in shownMessages for
    // the checks.
    form.host().recordMessages = true;
    form.resize(900, 640);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::vector<testing::TestCurve> curves;
    for (int n = 1; n <= 3; ++n)
      for (int fc = 1; fc <= 2; ++fc)
        curves.push_back(
            testing::SampledCurve(fc, n, 0.0, 10.0, 21, [n, fc](double t) { return n * t + fc; }));
    ASSERT_TRUE(testing::LoadCurves(a, curves));
    LayoutScheme(a);
    // Running from StageRaw fills the later slots, such as StageCut, that the chop and hide checks
    // read.
    a.RunPipeline(StageRaw);
  }
  // Runs `press` once the dialog that `command` opens modally is up.
  template <typename Press>
  static void WhenModal(Press press) {
    // A zero-delay timer fires only when an event loop spins again, which happens inside the modal
    // dialog's own loop, so press finds the dialog already active. A failing ASSERT here returns
    // from this lambda only, not from the test.
    QTimer::singleShot(0, [press] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_TRUE(modal);
      press(modal);
    });
  }

  TMainForm form;
  // This binds after form, which the declaration order constructs first.
  Analysis& a = form.analysis();
};

TEST_F(DataDialogsTest, ReorderKeepsItsDialogOpenUntilTheTableIsValid) {
  TReorderDialog& dialog = TReorderDialog::Of(a, &form);
  // Of gives back the same dialog whatever parent it is passed, whether the window or its data
  // page.
  EXPECT_EQ(&dialog, &TReorderDialog::Of(a, form.DataPage()));  // one per window
  ASSERT_TRUE(dialog.ShowFilled());
  EXPECT_EQ(dialog.windowTitle(), "Reorder");
  EXPECT_EQ(dialog.Grid()->DefaultColWidth(), 54);
  EXPECT_EQ(&dialog.Grid()->Table(), &a.Page.Reorder.ReorderGrid);
  EXPECT_EQ(dialog.Grid()->Table().Text(3, 0), "New Inj");
  // This makes the table invalid: OK must leave the dialog shown and report the problem in a
  // single message.
  a.Page.Reorder.ReorderGrid.UserWrite(3, 2, "7");
  dialog.OkButton()->click();
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_EQ(form.host().shownMessages.size(), 1u);
  EXPECT_EQ(form.host().shownMessages[0].text, "Inj not used: 4");
  EXPECT_EQ(form.host().shownMessages[0].caption, "Reorder error");
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
  // Unbound while hidden: the table's view hook is the grid's only while shown.
  EXPECT_NE(&dialog.Grid()->Table(), &a.Page.Reorder.ReorderGrid);

  // The command: the fc 2 curves of injections 1 and 2 trade places.
  WhenModal([this](QWidget* modal) {
    // Column c+1 of the New Inj row is curve c. Curve 1 (fc 2, injection 1) becomes 2 and curve 3
    // (fc 2, injection 2) becomes 1, giving the vector checked below.
    a.Page.Reorder.ReorderGrid.UserWrite(3, 2, "2");
    a.Page.Reorder.ReorderGrid.UserWrite(3, 4, "1");
    static_cast<TReorderDialog*>(modal)->OkButton()->click();
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 2, 2, 1, 3, 3}));
}

TEST_F(DataDialogsTest, TheChopGraphShowsTheChosenInjectionAndItsButtonsFollowTheMouse) {
  CellTable& scheme = a.Page.Data.SchemeGrid;
  // Column 2 of the scheme selects injection 2, whose curves are 2 and 3 in the fixture's order.
  scheme.SetSelected(1, 2, true);
  ASSERT_TRUE(ChopItemClick(a));
  TChopDialog dialog(a, &form);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "Chop cycle");
  EXPECT_EQ(dialog.size(), QSize(766, 437));
  for (QToolButton* b :
       {dialog.ZoomInButton(), dialog.ZoomOutButton(), dialog.CutButton(), dialog.NoCutButton()})
    EXPECT_EQ(b->size(), QSize(35, 27)) << b->objectName().toStdString();
  EXPECT_EQ(dialog.CutButton()->toolTip(), "Add cut");
  EXPECT_FALSE(dialog.ScrollPanel()->isVisible());
  EXPECT_FALSE(dialog.VertScroll()->isVisible());
  TPlot* plot = dialog.Plot();
  // Only injection 2's two curves are drawn.
  for (int c = 0; c < plot->CurveCount(); ++c)
    EXPECT_EQ(IsNotShown(plot->Data().Flags(c)), c != 2 && c != 3) << c;
  // With no rectangle drawn yet, there is nothing to cut at and nothing to zoom out from.
  dialog.UpdateChopButtons();
  EXPECT_FALSE(dialog.CutButton()->isEnabled());
  EXPECT_FALSE(dialog.ZoomOutButton()->isEnabled());

  // A rectangle over the middle: zoom in and remove cut become possible.
  plot->Paint();
  // The plot is painted first so that the Area fields read here are the laid-out ones. The
  // rectangle spans 30% to 60% of the width, inset 20 pixels top and bottom.
  const int x1 = static_cast<int>(plot->AreaLeft + (plot->AreaRight - plot->AreaLeft) * 0.3);
  const int x2 = static_cast<int>(plot->AreaLeft + (plot->AreaRight - plot->AreaLeft) * 0.6);
  const int y1 = static_cast<int>(plot->AreaTop + 20);
  const int y2 = static_cast<int>(plot->AreaBottom - 20);
  plot->MouseDown(Qt::LeftButton, x1, y1);
  plot->MouseMove(x2, y2);
  plot->MouseUp(Qt::LeftButton);
  dialog.UpdateChopButtons();
  EXPECT_TRUE(dialog.CutButton()->isEnabled());
  EXPECT_TRUE(dialog.ZoomInButton()->isEnabled());
  EXPECT_TRUE(dialog.NoCutButton()->isEnabled());
  dialog.CutButton()->click();
  ASSERT_EQ(dialog.Cuts().size(), 1u);
  // On an axis spanning the data's 0 to 200 s, 30% across is 60 s; the loose bounds leave room for
  // axis padding.
  const double cut = dialog.Cuts()[0];
  EXPECT_GT(cut, 40.0);
  EXPECT_LT(cut, 90.0);

  // Drawing again wipes the rectangle: the cut button waits for the next press.
  dialog.UpdateChopButtons();
  EXPECT_FALSE(dialog.CutButton()->isEnabled());

  // Drags a rectangle between two x pixels with the same vertical inset as above: a full press,
  // move and release.
  auto drag = [plot](int from, int to) {
    plot->MouseDown(Qt::LeftButton, from, static_cast<int>(plot->AreaTop + 20));
    plot->MouseMove(to, static_cast<int>(plot->AreaBottom - 20));
    plot->MouseUp(Qt::LeftButton);
  };
  drag(x1 + 20, x2);
  dialog.ZoomInClick();
  EXPECT_TRUE(dialog.ScrollPanel()->isVisible());
  EXPECT_TRUE(dialog.VertScroll()->isVisible());
  EXPECT_TRUE(plot->IsZoomed());
  dialog.UpdateChopButtons();
  EXPECT_TRUE(dialog.ZoomOutButton()->isEnabled());
  // The horizontal bar stands where the zoomed view starts and pans it.
  double x0, x1v, y0, y1v, xmin, xmax, ymin, ymax;
  plot->GetScale(x0, x1v, y0, y1v);
  plot->GetMinMax(xmin, xmax, ymin, ymax);
  const double width = x1v - x0;
  EXPECT_LT(width, (xmax - xmin) * 0.5);
  // The bar runs from 0 to 1e6 across the scrollable range xmax - xmin - width, so its value is
  // the view's start as a fraction of that range; the tolerance of 2 allows for rounding to an
  // int.
  const int position = dialog.HorizScroll()->value();
  EXPECT_NEAR(position, 1e6 * (x0 - xmin) / (xmax - xmin - width), 2.0);
  EXPECT_GT(position, 0);
  // Moving the bar to 0 pans without zooming: the view starts at xmin and keeps its width.
  dialog.HorizScroll()->setValue(0);
  plot->GetScale(x0, x1v, y0, y1v);
  EXPECT_NEAR(x0, xmin, 1e-9);
  EXPECT_NEAR(x1v - x0, width, 1e-9);
  dialog.ZoomOutClick();
  EXPECT_FALSE(dialog.ScrollPanel()->isVisible());
  EXPECT_FALSE(plot->IsZoomed());

  // Remove cut takes the cuts inside the rectangle.
  drag(x1 - 20, x2);
  dialog.UpdateChopButtons();  // as the idle tick does
  // This rectangle starts 20 pixels left of the first one, so it takes in the cut made above and
  // Remove cut clears it.
  dialog.NoCutButton()->click();
  EXPECT_TRUE(dialog.Cuts().empty());
  dialog.reject();
  CloseChopDialog(a);
}

TEST_F(DataDialogsTest, TheChopCommandCutsAfterOkAndNotAfterCancel) {
  CellTable& scheme = a.Page.Data.SchemeGrid;
  // Column 3 selects injection 3, which is curves 4 and 5.
  scheme.SetSelected(1, 3, true);
  // Cancelling makes the command return false, leaving six raw curves and no chop open.
  WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_FALSE(TChopDialog::ChopItemClick(a, &form));
  EXPECT_EQ(a.Store.Raw().CurveCount, 6);
  EXPECT_FALSE(a.Page.Chop.Open);

  // The cell is selected again before the second command.
  scheme.SetSelected(1, 3, true);
  WhenModal([](QWidget* modal) {
    auto* dialog = static_cast<TChopDialog*>(modal);
    // One mark at 100 s, then OK: injection 3's two curves each split in two, numbered 3 and 4 in
    // turn. This gives injections 1,1,2,2,3,4,3,4 and eight curves in StageCut.
    dialog->Plot()->ChopMarks.push_back({100.0, -1});
    dialog->accept();
  });
  EXPECT_TRUE(TChopDialog::ChopItemClick(a, &form));
  EXPECT_EQ(a.Store.Info().Injection, (std::vector<int>{1, 1, 2, 2, 3, 4, 3, 4}));
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 8);
}

TEST_F(DataDialogsTest, HideListMirrorsTheGroupsAndItsChecksHideCurves) {
  THideDialog& dialog = THideDialog::Of(a, &form);
  ASSERT_TRUE(dialog.ShowFilled());
  EXPECT_EQ(dialog.windowTitle(), "Hide / Show");
  EXPECT_EQ(dialog.size(), QSize(313, 248));
  QButtonGroup* groups = dialog.ListByGroup();
  EXPECT_EQ(groups->checkedId(), 0);
  // Button 1 lists by flow cell, giving two items; the choice is written to the analysis at once.
  groups->button(1)->click();
  EXPECT_EQ(a.Page.Hide.ListByGroup.ItemIndex, 1);
  QListWidget* list = dialog.HideListBox();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), "(3/3)Flow cell 2");
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  // Unchecking hides the three flow cell 2 curves. Raw curve 1 (injection 1, fc 2) becomes hidden
  // while curve 0 (fc 1) does not, and the label's count drops to 0/3.
  list->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(list->item(1)->text(), "(0/3)Flow cell 2");
  EXPECT_TRUE(IsHidden(a.Store.Raw().CurveFlags[1]));
  EXPECT_FALSE(IsHidden(a.Store.Raw().CurveFlags[0]));
  dialog.DoneButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  // HideDoneClick applies the hiding, leaving only the three flow cell 1 curves in StageCut.
  HideDoneClick(a);
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 3);
  // The choice is kept for the next opening.
  ASSERT_TRUE(dialog.ShowFilled());
  EXPECT_EQ(groups->checkedId(), 1);
  dialog.hide();
}

// Whether some pixel of the rectangle is dark (text), in the image of a list's viewport.
bool HasInk(const QImage& image, const QRect& area) {
  // Pixels outside the image are skipped; a gray value below 128 counts as ink.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

TEST_F(DataDialogsTest, TheCountsOfAnItemStandAtItsRightEdge) {
  // A bare list with the hide delegate, wide enough (over 250 pixels) that the label and the
  // counts lie far apart.
  QListWidget list;
  list.setItemDelegate(new HideItemDelegate(&list));
  list.resize(320, 80);
  auto* item = new QListWidgetItem("(1/1)A", &list);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Checked);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const QImage image = list.viewport()->grab().toImage();
  const QRect r = list.visualItemRect(item);
  ASSERT_GT(r.width(), 250);
  // The short label near the left, the counts near the right, nothing in between.
  EXPECT_TRUE(HasInk(image, QRect(r.left(), r.top(), 60, r.height())));
  EXPECT_TRUE(HasInk(image, QRect(r.right() - 60, r.top(), 60, r.height())));
  // The middle run, from left + 110 to right - 80 (the width minus 190), must stay blank between
  // the label and the counts.
  EXPECT_FALSE(HasInk(image, QRect(r.left() + 110, r.top(), r.width() - 190, r.height())));
}

TEST_F(DataDialogsTest, TheCommandsAreEnabledWhereTheyWork) {
  QAction* hide = form.Action("HideButton");
  form.RefreshFromAnalysis();
  EXPECT_TRUE(hide->isEnabled());
  // The menu is found as a child of the data page, and UpdateEnabled is called again after each
  // page change before its actions are read.
  auto* menu = form.DataPage()->findChild<SchemeTableMenu*>();
  ASSERT_TRUE(menu);
  menu->UpdateEnabled();
  EXPECT_TRUE(menu->findChild<QAction*>("ChopItem")->isEnabled());
  EXPECT_TRUE(menu->findChild<QAction*>("ReorderItem")->isEnabled());
  // On the Compound page, chop is disabled while reorder stays enabled.
  ASSERT_TRUE(form.ShowPageNamed("Compound"));
  menu->UpdateEnabled();
  EXPECT_FALSE(menu->findChild<QAction*>("ChopItem")->isEnabled());
  EXPECT_TRUE(menu->findChild<QAction*>("ReorderItem")->isEnabled());
}

}  // namespace
}  // namespace delvorin
