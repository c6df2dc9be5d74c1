/*
 * Shows the Affinity page: the flow-cell tabs, fit switches bound through ControlBinding, the
 * KmGrid results table drawn cell by cell, the percent-bound boxes and the affinity graph. All
 * state lives in analysis_.Page.Affinity. Refresh copies it into the widgets without recomputing,
 * while Show first runs FitPageShow, then Refresh, then rebinds the graph. Edits reach the
 * analysis through SetControl or the page functions (KmGridMouseDown, KmGridSelectCell,
 * AffinityPlotDoubleClick). After such an edit the view calls Show, and onRefreshAll where other
 * pages show the change.
 */
#include "ui/pages/affinity_page_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/analysis.h"
#include "core/colour_curves.h"
#include "core/control_registry.h"
#include "core/pages/sample_flow_cells.h"
#include "core/plot/palette.h"
#include "core/scheme.h"
#include "core/stages/affinity.h"
#include "core/stages/affinity_page.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/list_tab_bar.h"
#include "ui/plot/stage_graph.h"
#include "ui/plot/t_plot.h"
#include "ui/table_copy_menu.h"

namespace delvorin {

namespace {

// Cells under a title with "@" (KD and % bound) are light yellow.
const QColor kResultCell(0xff, 0xff, 0xf0);

// Columns with these titles are the narrow ones: 20 units wide in SetColumnWidths, and a left
// click in them goes to KmGridMouseDown instead of selecting the cell.
bool NarrowColumn(const std::string& title) {
  return title == kKmSecondSite || title == kKmLocal || title == kKmFitted;
}

// The tick is two strokes around the cell centre: from 5 px left down 4 px, then up to 5 px right
// and 4 px above. The painter is saved and restored so the next cell starts with its old pen and
// hints.
void DrawTickMark(QPainter& p, const QRect& r) {
  const QPoint c = r.center();
  QPainterPath path;
  path.moveTo(c.x() - 5, c.y());
  path.lineTo(c.x() - 2, c.y() + 4);
  path.lineTo(c.x() + 5, c.y() - 4);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.drawPath(path);
  p.restore();
}

// "K^D": the first character, then the rest one point smaller and lower (a subscript).
// "K^D" as K with a subscript D, then the plain suffix (a unit).
void DrawSubscripted(QPainter& p, const QRect& r, const QString& text, const QColor& colour,
                     const QString& suffix) {
  // mid(2) skips the '^' at index 1, so "K^D" gives main "K" and subscript "D"; DrawCell sends
  // only text whose second character is '^'.
  const QString main = text.left(1);
  const QString sub = text.mid(2);
  QFont small = p.font();
  // One point smaller, but never below 1 point, so a tiny font cannot reach zero or go negative.
  small.setPointSizeF(std::max(1.0, small.pointSizeF() - 1));
  const int mainWidth = p.fontMetrics().horizontalAdvance(main);
  const int subWidth = QFontMetrics(small).horizontalAdvance(sub);
  const int suffixWidth = p.fontMetrics().horizontalAdvance(suffix);
  // The whole run of main, subscript and suffix is centred: a 100 px cell with widths 8, 6 and 30
  // starts at left + (100 − 44) / 2 = left + 28.
  const int left = r.left() + (r.width() - mainWidth - subWidth - suffixWidth) / 2;
  p.setPen(colour);
  p.drawText(QRect(left, r.top() - 1, mainWidth, r.height()), Qt::AlignVCenter, main);
  const QFont saved = p.font();
  p.setFont(small);
  // The subscript's box starts 3 px lower than the main letter's (top + 2 against top − 1), which
  // lowers it; the box is 2 px wider than the text.
  p.drawText(QRect(left + mainWidth, r.top() + 2, subWidth + 2, r.height()), Qt::AlignVCenter, sub);
  p.setFont(saved);
  if (!suffix.isEmpty())
    p.drawText(QRect(left + mainWidth + subWidth, r.top(), suffixWidth + 2, r.height()),
               Qt::AlignVCenter, suffix);
}

}  // namespace

AffinityPageView::AffinityPageView(Analysis& analysis, double layoutScale, QWidget* parent)
    : QWidget(parent), analysis_(analysis), layoutScale_(layoutScale), controls_(analysis, this) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* left = new QVBoxLayout;
  layout->addLayout(left);

  // The tab bar is bound to the FitFcTab control, is given a callback that reads showing_, and is
  // handed Show as its action.
  tabs_ = ListTabBar(
      analysis_, "FitFcTab", [this] { return showing_; }, [this] { Show(); });
  left->addWidget(tabs_);

  auto* fitRow = new QHBoxLayout;
  fitRow->addWidget(controls_.Check("FitCheck", "Fit"));
  fitRow->addSpacing(10);
  fitRow->addWidget(new QLabel("Rmax"));
  fitRow->addWidget(controls_.Edit("Rmax1Box", 90));
  fitRow->addWidget(controls_.Check("FloatCheck", "Fit"));
  fitRow->addStretch(1);
  left->addLayout(fitRow);
  auto* optionRow = new QHBoxLayout;
  optionRow->addWidget(controls_.Check("IndependentCheck", "Allow local"));
  optionRow->addWidget(controls_.Check("NormalizeAffinityCheck", "Show as % max"));
  QCheckBox* ci = controls_.Check("AffinityCiCheck", "95 % CI");
  ci->setToolTip(
      "Show the 95 % confidence intervals of KD and Rmax in place of value(sd): "
      "\"<x\" where the data give only a limit, \"n.d.\" where they give none");
  optionRow->addWidget(ci);
  optionRow->addStretch(1);
  left->addLayout(optionRow);

  grid_ = new TDelvorinGrid;
  grid_->setObjectName("KmGrid");
  // The grid draws straight from the page model's KmGrid table, so Refresh only needs to repaint
  // the viewport after the model changes.
  grid_->SetTable(&analysis_.Page.Affinity.KmGrid);
  grid_->SetDefaultRowHeight(21);
  // DrawCell returns true for every cell it is given.
  grid_->OnDrawCell = [this](QPainter& p, int col, int row, const QRect& r) {
    return DrawCell(p, col, row, r);
  };
  // A value typed into an Rmax cell goes the way of a script's.
  analysis_.Page.Affinity.KmGrid.OnCellChange =
      [this](CellTable&, int col, int row, const std::string&, const std::string& text) {
        const CellPos cell{col, row};
        // The typed text is routed by cell name through SetControl rather than written into the
        // table directly.
        SetControl(analysis_, "KmGrid[" + CellName(cell) + "]", text);
      };
  // The filter sees presses on the viewport before the grid does, so narrow-column clicks and
  // cells that cannot be chosen are handled or refused there.
  grid_->viewport()->installEventFilter(this);
  gridMenu_ = new QMenu(this);
  // The table is the fit's outcome: it is copied, never pasted into.
  AddTableCopyItems(*gridMenu_, analysis_.Page.Affinity.KmGrid, nullptr);
  // The check is read back from page.KdNoUnits on every Refresh, so the menu follows the model
  // even when the setting changes elsewhere.
  QAction* molar = gridMenu_->addAction("No units");
  molar->setObjectName("MolarItem");
  molar->setCheckable(true);
  connect(molar, &QAction::triggered, this, [this](bool on) {
    SetControl(analysis_, "MolarItem", on ? "1" : "0");
    Refresh();
  });
  grid_->SetPopupMenu(gridMenu_);
  left->addWidget(grid_, 1);

  warning_ = new QLabel;
  warning_->setObjectName("FitWarningLabel");
  warning_->setStyleSheet("QLabel { color: #C00000; font-weight: bold; }");
  warning_->setWordWrap(true);
  // A long warning wraps within the width the table sets, rather than widening the panel.
  warning_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  left->addWidget(warning_);

  auto* boundRow = new QHBoxLayout;
  boundRow->addWidget(controls_.Check("CalcBoundCheck", "Calc % Bound"));
  drugLabel_ = new QLabel("Drug conc");
  boundRow->addWidget(drugLabel_);
  boundRow->addWidget(controls_.Edit("DrugBox", 70));
  proteinLabel_ = new QLabel("Prot. conc");
  boundRow->addWidget(proteinLabel_);
  boundRow->addWidget(controls_.Edit("ProteinBox", 70));
  boundRow->addStretch(1);
  left->addLayout(boundRow);

  plot_ = new TPlot;
  plot_->setObjectName("AffinityPlot");
  plot_->OnMouseOver = [this](PlotGraph*, int record) { MouseOver(record); };
  plot_->OnDoubleClick = [this](PlotGraph*, int record) { return DoubleClick(record); };
  layout->addWidget(plot_, 1);

  // Every control change made through the binding reaches ControlChanged with the control's name.
  controls_.onChanged = [this](const char* name) { ControlChanged(name); };
  Refresh();
}

void AffinityPageView::ControlChanged(const char* name) {
  const std::string n = name;
  // Typing into a box only stores it (a run follows later; the Rmax box unchecks its
  // "Fit"); everything else is shown now.
  if (n == "Rmax1Box" || n == "DrugBox" || n == "ProteinBox") {
    Refresh();
    return;
  }
  // Any other control can change what the fit shows, so the page is shown again through
  // FitPageShow and the other pages are told.
  Show();
  if (onRefreshAll) onRefreshAll();
}

void AffinityPageView::Show() {
  FitPageShow(analysis_);
  Refresh();
  BindGraph();
}

void AffinityPageView::Refresh() {
  showing_ = true;
  const AffinityPage& page = analysis_.Page.Affinity;
  ShowListTabs(*tabs_, page.FitFcTab, FlowCellsOfRun(analysis_));
  controls_.Refresh();
  drugLabel_->setVisible(page.DrugBox.Visible);
  proteinLabel_->setVisible(page.ProteinBox.Visible);
  warning_->setText(QString::fromStdString(page.FitWarningLabel.Text));
  warning_->setVisible(page.FitWarningLabel.Visible);
  // The action is found by the object name set in the constructor, and the menu lives as long as
  // the page.
  gridMenu_->findChild<QAction*>("MolarItem")->setChecked(page.KdNoUnits);
  SetColumnWidths();
  grid_->viewport()->update();
  showing_ = false;
}

void AffinityPageView::SetColumnWidths() {
  const CellTable& table = analysis_.Page.Affinity.KmGrid;
  int total = 0;
  for (int col = 0; col < table.ColCount(); ++col) {
    // A fit's status ("Iteration limit reached") needs more room than a value.
    const std::string& title = table.Text(col, 0);
    // So does an interval ("[4.92nM, 5.71nM]") in place of a value.
    const bool interval =
        analysis_.Page.Affinity.ShowIntervals && (title == kKmKd || title == kKmRmax);
    // Widths in units, scaled: a status column is 140 units, so at layout scale 1.5 it is 210 px;
    // a narrow column is 20 units, 30 px.
    const int units = NarrowColumn(title) ? 20 : (title == kKmStatus || interval ? 140 : 100);
    const int width = static_cast<int>(units * layoutScale_);
    grid_->SetColWidth(col, width);
    // Each column adds one pixel beyond its width to the total.
    total += width + 1;
  }
  // The table is as wide as its columns and the scroll bar, and never narrower than 280.
  grid_->setFixedWidth(std::max(total + 16, static_cast<int>(280 * layoutScale_)));
}

bool AffinityPageView::DrawCell(QPainter& p, int col, int row, const QRect& r) const {
  const CellTable& table = analysis_.Page.Affinity.KmGrid;
  const std::string& text = table.Text(col, row);
  const bool header = row == 0 || col == 0;
  // A column is a result column when its row-0 title starts with '@'. Its body cells get the light
  // yellow fill unless selected, so the selection colour still shows.
  const bool resultColumn = !table.Text(col, 0).empty() && table.Text(col, 0)[0] == '@';
  // The checks run in order: "#" cells, the result fill, "*" ticks, subscripted text, greyed "!"
  // text, then plain text.
  if (!header && text == "#") {
    p.fillRect(r, palette().color(QPalette::Button));
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, "#");
    return true;
  }
  if (!header && resultColumn && !table.Selected(col, row)) p.fillRect(r, kResultCell);
  if (!header && text == "*") {
    DrawTickMark(p, r);
    return true;
  }
  QString shown = QString::fromStdString(text);
  if (shown.startsWith('@')) shown.remove(0, 1);
  // Only header cells get the unit suffix: a unit "nM" gives " (nM)".
  const std::string& unit = row == 0 ? table.HeaderUnit(col) : std::string();
  const QString suffix = unit.empty() ? QString() : QString::fromStdString(" (" + unit + ")");
  // Selected body text is white so it shows on the selection background; headers stay black.
  const QColor colour = table.Selected(col, row) && !header ? QColor(Qt::white) : QColor(Qt::black);
  // Text such as "K^D" (longer than two, with '^' second) gets a subscript; "K^" alone falls
  // through as plain text.
  if (shown.size() > 2 && shown[1] == '^') {
    DrawSubscripted(p, r, shown, colour, suffix);
    return true;
  }
  // A leading '!' greys the text and drops the mark, and no unit suffix is added.
  if (shown.startsWith('!')) {
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawText(r, Qt::AlignCenter, shown.mid(1));
    return true;
  }
  p.setPen(colour);
  p.drawText(r, Qt::AlignCenter, shown + suffix);
  return true;
}

bool AffinityPageView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Only left presses are handled, so other buttons reach the grid, which holds the pop-up menu.
    if (mouse->button() != Qt::LeftButton) return false;
    const CellPos cell = grid_->CellAt(mouse->position().toPoint());
    const CellTable& table = analysis_.Page.Affinity.KmGrid;
    // Column 0 holds the row headers, so the narrow check starts at column 1; returning true keeps
    // the grid from selecting the cell.
    if (cell.col >= 1 && NarrowColumn(table.Text(cell.col, 0))) {
      KmGridMouseDown(analysis_, cell.col, cell.row);
      Show();
      return true;
    }
    // Only the Rmax cells can be chosen and typed into.
    if (!KmGridSelectCell(analysis_, cell.col, cell.row)) {
      grid_->ClearSelection();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void AffinityPageView::BindGraph() {
  const AffinityPage& page = analysis_.Page.Affinity;
  const int fc = page.FlowCell();
  // The affinity stage's graph properties apply only when the fit is on and normalising is chosen;
  // otherwise the bound stage's properties are used, with the same StageAffinity records.
  const bool normalised = page.Settings(fc).AffinityFitOn && page.NormalizeAffinity;
  const CompoundPage& compound = analysis_.Page.Compound;
  // The title is this flow cell's ligand name from the Compound page's ligand grid.
  const QString title = QString::fromStdString(compound.LigandGrid.Text(kLigandName, fc));
  BindStageGraph(*plot_, analysis_.Store, StageAffinity,
                 analysis_.GraphProps.StageProps[normalised ? StageAffinity : StageBound], title,
                 true);
  // One legend entry per analyte shown, at its largest response.
  NameStageCurves(*plot_, analysis_, StageAffinity);
  plot_->Invalidate();
}

void AffinityPageView::MouseOver(int record) {
  // Nothing happens while the affinity slot is unallocated, and the same record again is ignored,
  // so the tooltip and highlight are not redone on every mouse move.
  if (!analysis_.Store.Slot(StageAffinity).Allocated() || record == hovered_) return;
  hovered_ = record;
  plot_->setToolTip(QString::fromStdString(AffinityPlotMouseOver(analysis_, record)));
  plot_->InvalidateHighlight();
}

bool AffinityPageView::DoubleClick(int record) {
  // Only an allocated slot and a record of 0 or more are handled; otherwise true is returned and
  // nothing changes.
  if (!analysis_.Store.Slot(StageAffinity).Allocated() || record < 0) return true;
  AffinityPlotDoubleClick(analysis_, record);
  // The hover is forgotten so the next mouse over sets the tooltip again for the redrawn graph.
  hovered_ = -1;
  Show();
  if (onRefreshAll) onRefreshAll();
  return false;
}

}  // namespace delvorin
