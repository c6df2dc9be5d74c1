/*
 * Builds the Ref and Blank stage pages on top of StagePageView. Each constructor lays out group
 * boxes of bound radio buttons and edits, then calls Refresh so the widgets show the page model at
 * once. Before the graphs are bound, BeforeBind runs the core's show handler for the page and then
 * refreshes. ShowGraphs chooses which draggable lines the graphs carry. The Ref page feeds its
 * third line's drags into the model, and the Blank page redraws its input graph with the blanks
 * only, taking the chosen blank out of the blanks or putting it back through Remove and Add.
 */
#include "ui/pages/ref_blank_pages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/analysis.h"
#include "core/stages/blank.h"
#include "core/stages/reference.h"
#include "ui/plot/t_plot.h"

namespace delvorin {

RefPageView::RefPageView(Analysis& analysis, TPlot& from, TPlot& to)
    : StagePageView(analysis, from, to) {
  // group_ is kept so that Refresh can replace this title with RefGroupCaption; the fixed text
  // here holds only until that first Refresh.
  group_ = Group("Reference flow cell");
  auto* row = new QHBoxLayout(group_);
  row->addWidget(controls_.Radio("RefNoneButton", "None"));
  row->addWidget(controls_.Radio("Ref1Button", "1"));
  row->addWidget(controls_.Radio("Ref2Button", "2"));
  // ref3_ and ref4_ are kept because their captions come from the page model, not from the fixed
  // "3" and "4" given here.
  row->addWidget(ref3_ = controls_.Radio("Ref3Button", "3"));
  row->addWidget(ref4_ = controls_.Radio("Ref4Button", "4"));
  QGroupBox* subtract = Group("Subtract");
  auto* subtractRow = new QHBoxLayout(subtract);
  subtractRow->addWidget(controls_.Radio("CurveRefButton", "Curve"));
  subtractRow->addWidget(controls_.Radio("JumpRefButton", "Jump"));
  subtractRow->addSpacing(8);
  injEnd_ = new QLabel("Inj end");
  subtractRow->addWidget(injEnd_);
  subtractRow->addWidget(controls_.Edit("StopRefBox"));
  AddWindowNote(StageReference);
  // Runs last, once every widget exists, so the captions and the greyed state of Inj end match the
  // model before the page is first shown.
  Refresh();
}

void RefPageView::Refresh() {
  StagePageView::Refresh();
  const RefPage& page = analysis_.Page.Ref;
  group_->setTitle(QString::fromStdString(page.RefGroupCaption.Text));
  ref3_->setText(QString::fromStdString(page.Ref3Caption.Text));
  ref4_->setText(QString::fromStdString(page.Ref4Caption.Text));
  // "Inj end" only means something for a jump: greyed otherwise.
  injEnd_->setEnabled(page.StopRefBox.Enabled);
}

void RefPageView::BeforeBind() {
  // RefPageShow brings the page model up to date first; Refresh only copies the model into the
  // widgets, so swapping the two would show the old captions.
  RefPageShow(analysis_);
  Refresh();
}

void RefPageView::ShowGraphs() {
  ShowLines(nullptr, nullptr, analysis_.Page.Ref.StopRefBox.Enabled ? "StopRefBox" : nullptr);
}

void RefPageView::LineDragged(int line, double t) {
  // Index 2 is the StopRefBox line that ShowGraphs placed; drags of any other line are ignored.
  if (line != 2) return;
  // RefLineDragged takes the dropped time t into the model, and Refresh then shows the new state.
  RefLineDragged(analysis_, t);
  Refresh();
}

BlankPageView::BlankPageView(Analysis& analysis, TPlot& from, TPlot& to)
    : StagePageView(analysis, from, to) {
  QGroupBox* group = Group("Blank subtraction");
  auto* row = new QHBoxLayout(group);
  row->addWidget(controls_.Radio("BlankNoneButton", "None"));
  row->addWidget(controls_.Radio("BlankClosestButton", "Closest"));
  row->addWidget(controls_.Radio("BlankAverageButton", "Average"));
  QGroupBox* blanks = Group("Blanks");
  auto* blankRow = new QHBoxLayout(blanks);
  auto* remove = new QPushButton("Remove");
  remove->setObjectName("RemoveButton");
  remove->setToolTip("Take the blank chosen (double-click) in the left graph out of the blanks");
  auto* add = new QPushButton("Add");
  add->setObjectName("AddButton");
  add->setToolTip("Put the removed blank chosen (double-click) in the left graph back");
  blankRow->addWidget(remove);
  blankRow->addWidget(add);
  warning_ = new QLabel;
  warning_->setObjectName("BlankWarningLabel");
  warning_->setStyleSheet("QLabel { color: #C00000; font-weight: bold; }");
  warning_->setWordWrap(true);
  Row()->addWidget(warning_, 1);
  // Remove and Add share this lambda. It acts on from_.CurrCurve, the curve double-clicked in the
  // left graph, then clears that choice with SetCurve(-1), so the next click needs a fresh
  // double-click.
  auto change = [this](bool removeIt) {
    const int chosen = from_.CurrCurve;
    if (removeIt)
      RemoveButtonClick(analysis_, chosen);
    else
      AddButtonClick(analysis_, chosen);
    from_.SetCurve(-1);
    // The callback is optional; when it is set, the window redraws everything that the changed
    // blanks affect.
    if (onRefreshAll) onRefreshAll();
  };
  connect(remove, &QPushButton::clicked, this, [change] { change(true); });
  connect(add, &QPushButton::clicked, this, [change] { change(false); });
  Refresh();
}

void BlankPageView::Refresh() {
  StagePageView::Refresh();
  const EditBox& warning = analysis_.Page.Blank.BlankWarningLabel;
  warning_->setText(QString::fromStdString(warning.Text));
  // Visibility follows the model's Visible flag, not whether the text is empty.
  warning_->setVisible(warning.Visible);
}

void BlankPageView::BeforeBind() {
  // Same order as the Ref page: the model is rebuilt first, and only then copied into the widgets.
  BlankPageShow(analysis_);
  Refresh();
}

void BlankPageView::ShowGraphs() {
  ShowLines(nullptr, nullptr);
  // The input graph draws the blanks only: active ones in colour 1, removed ones in 3.
  const int b = analysis_.Store.FindInputStage(StageBlank);
  PlotData data = PlotData::FromSlot(analysis_.Store.Slot(b));
  if (data.HasData()) {
    // This is a pointer into the store's BlankStyle, not a copy, so that vector has to stay alive
    // while the graph draws. Without data, the graph keeps what ShowLines left it.
    data.CurveFlags = analysis_.Store.Info().BlankStyle.data();
    from_.SetDataPtrs(data);
    from_.SetTitle(
        QString::fromUtf8(
            StageTitle[static_cast<size_t>(analysis_.Store.FindDisplayStage(StageBlank))].data()) +
        " Blanks");
  }
}

}  // namespace delvorin
