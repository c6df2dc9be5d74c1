/*
 * Builds the Data page: the stock, dilution and Rows controls bound by name through a
 * ControlBinding, the injection grid with its table menu and a red warning label on the left, and
 * on the right the method note above the graph the window passed in, split by a splitter. Every
 * value comes from the analysis: Refresh reads the bound controls, the grid's visibility, the note
 * and the warning back from the model. Only a Rows change and the table menu's commands go through
 * Changed, which refreshes the whole page before calling onChanged. Cell edits in the grid refresh
 * the warning alone.
 */
#include "ui/data_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/analysis.h"
#include "core/cell_checks.h"
#include "core/method_data_note.h"
#include "core/scheme.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/scheme_table_menu.h"

namespace delvorin {

DataPageView::DataPageView(Analysis& analysis, QWidget* graph, QWidget* parent)
    : QWidget(parent), analysis_(analysis), controls_(analysis, this) {
  setObjectName("DataPageView");
  stock_ = controls_.Edit("StockConcBox", 110);
  stock_->setToolTip("Concentration of dilution position 1 (e.g. 10u)");
  dilution_ = controls_.Edit("DilutionBox", 110);
  dilution_->setToolTip("Factor between successive dilution positions");
  // On each refresh the counter takes its range from the registry entry's range function and then
  // its value.
  rows_ = controls_.Counter("RowCountBox");
  rows_->setToolTip("Injections per column of the table");
  rows_->setMaximumWidth(70);
  // Typing in a box only marks the analysis edited; a new number of rows lays the tables
  // out again.
  controls_.onChanged = [this](const char* name) {
    // The name arrives as a const char*, so it is compared as text; a pointer comparison could
    // fail for an equal name stored elsewhere.
    if (std::string_view(name) == "RowCountBox") Changed();
  };

  auto* boxes = new QFormLayout;
  boxes->setContentsMargins(0, 0, 0, 0);
  boxes->addRow("Stock conc", stock_);
  boxes->addRow("Dilution factor", dilution_);
  boxes->addRow("Rows", rows_);

  title_ = new QLabel("Injections");
  title_->setObjectName("SchemeTitle");
  grid_ = new TDelvorinGrid;
  grid_->setObjectName("SchemeGrid");
  // The grid gets a pointer into the model's table, not a copy, so it shows and edits the model's
  // cells directly.
  grid_->SetTable(&analysis_.Page.Data.SchemeGrid);
  grid_->SetAutoWidth(true);
  menu_ = new SchemeTableMenu(analysis_, this);
  // Table commands such as insert or paste re-lay the page through Changed, just as a Rows change
  // does.
  menu_->onChanged = [this] { Changed(); };
  grid_->SetPopupMenu(menu_);
  // Control-key presses in the grid go to the menu's shortcuts. The key is passed by reference, so
  // the menu receives the grid's own variable.
  grid_->OnControlKey = [this](TDelvorinGrid& grid, int& key, Qt::KeyboardModifiers) {
    menu_->RunShortcut(grid, key);
  };

  warning_ = new QLabel;
  warning_->setObjectName("SchemeWarningLabel");
  warning_->setStyleSheet("QLabel { color: #C00000; font-weight: bold; }");
  warning_->setWordWrap(true);
  // Hidden until RefreshWarning finds text to show.
  warning_->hide();
  // Every change of a cell (typing, paste, undo, a load) shows in the panel at once.
  connect(grid_, &TDelvorinGrid::TableViewChanged, this, &DataPageView::RefreshWarning);

  auto* left = new QWidget;
  left->setObjectName("SchemePanel");
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 4, 0);
  leftLayout->addLayout(boxes);
  leftLayout->addSpacing(6);
  leftLayout->addWidget(title_);
  leftLayout->addWidget(grid_, 1);
  leftLayout->addWidget(warning_);

  // The note on a method read without data sits above the graph it explains.
  methodNote_ = new QLabel;
  methodNote_->setObjectName("MethodNote");
  methodNote_->setWordWrap(true);
  methodNote_->setFrameShape(QFrame::StyledPanel);
  methodNote_->setMargin(6);
  methodNote_->setStyleSheet("QLabel#MethodNote { background: #fff6d5; color: #000; }");
  // Hidden until Refresh finds a note; an empty note keeps it hidden.
  methodNote_->hide();
  auto* right = new QWidget;
  right->setObjectName("DataGraphPanel");
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(methodNote_);
  rightLayout->addWidget(graph, 1);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(left);
  splitter->addWidget(right);
  // Stretch 0 on the left and 1 on the right: extra width goes to the graph, while the table pane
  // keeps its size. The panes open at 260 and 700 pixels.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 700});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);

  // This runs last because Refresh touches the grid, title, note and warning, which must all exist
  // by then.
  Refresh();
}

void DataPageView::Refresh() {
  const DataPage& page = analysis_.Page.Data;
  controls_.Refresh();
  grid_->setVisible(page.SchemeVisible);
  title_->setVisible(page.SchemeVisible);
  // The cells draw from the model's table, so the viewport is repainted in case the model changed
  // under it.
  grid_->viewport()->update();
  const QString note = QString::fromStdString(MethodWithoutDataNote(analysis_));
  methodNote_->setText(note);
  methodNote_->setVisible(!note.isEmpty());
  RefreshWarning();
}

void DataPageView::RefreshWarning() {
  const std::string text = SchemeWarningText(analysis_);
  warning_->setText(QString::fromStdString(text));
  // The warning shows only while the table is visible, so hiding the scheme also hides its
  // warning.
  warning_->setVisible(!text.empty() && analysis_.Page.Data.SchemeVisible);
}

void DataPageView::Changed() {
  // The page shows the new model before the listener runs.
  Refresh();
  if (onChanged) onChanged();
}

}  // namespace delvorin
