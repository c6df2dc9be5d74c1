/*
 * Builds the Compound page: a ligand table, an analyte table with its count spinner, the scaling
 * switches and the injection table of analyte numbers, all bound to the analysis's page model.
 * Colour numbers in the last column of the two small tables are drawn as swatches by a custom cell
 * painter. Each table's colour header carries a tool button that is parented to the table's
 * viewport and placed again after every refresh, resize and show. Every change path (controls,
 * colour buttons, scheme menu, paste) refreshes the page first and then calls onChanged, so the
 * window redraws the other views.
 */
#include "ui/pages/compound_page_view.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/analysis.h"
#include "core/pages/compound_handlers.h"
#include "core/plot/palette.h"
#include "core/scheme.h"
#include "io/table_clipboard.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/scheme_table_menu.h"
#include "ui/table_copy_menu.h"

namespace delvorin {

namespace {

// The colour-by-concentration mark of a colour number (bits 4..7 equal to 2).
bool MarksConcentration(int number) {
  return ((number >> 4) & 0xf) == 2;
}

// Only the low four bits choose the palette entry, so 0x23 and 0x03 both give entry 3.
QColor PaletteColour(int number) {
  return QColor::fromRgb(Palette[static_cast<size_t>(number & 0xf)]);
}

// The pictures of the colour buttons: black (colours off), the palette (by analyte or by
// flow cell), a gradient (by concentration).
enum class ColourPicture { Black, Colours, Gradient };

// The Colours picture fills up to four 6-pixel squares in a 2×2 grid: index 0 at (2,2), 1 at
// (8,2), 2 at (2,8), 3 at (8,8). The Gradient picture passes 32, whose bits 4..7 are 2, so
// DrawColourSwatch draws the concentration gradient.
QIcon ColourIcon(ColourPicture picture, const std::vector<int>& colours) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::NoPen);
  switch (picture) {
    case ColourPicture::Black:
      p.fillRect(2, 2, 12, 12, Qt::black);
      break;
    case ColourPicture::Colours:
      for (size_t i = 0; i < colours.size() && i < 4; ++i)
        p.fillRect(2 + static_cast<int>(i % 2) * 6, 2 + static_cast<int>(i / 2) * 6, 6, 6,
                   PaletteColour(colours[i]));
      break;
    case ColourPicture::Gradient:
      DrawColourSwatch(p, QRect(0, 0, 16, 16), 32);
      break;
  }
  return QIcon(pixmap);
}

QToolButton* ColourButton(const char* name, const char* hint) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  return button;
}

// The lambda holds the table by reference, so the table must outlive the grid. It paints only the
// last column below the header row, reading the cell text as a whole number for DrawColourSwatch.
TDelvorinGrid* Grid(const char* name, CellTable& table) {
  auto* grid = new TDelvorinGrid;
  grid->setObjectName(name);
  grid->SetTable(&table);
  grid->OnDrawCell = [&table](QPainter& painter, int col, int row, const QRect& rect) {
    if (row < 1 || col != table.ColCount() - 1) return false;
    DrawColourSwatch(painter, rect, WholeNumber(table.Text(col, row), 0));
    return true;
  };
  return grid;
}

}  // namespace

void DrawColourSwatch(QPainter& painter, const QRect& cell, int number) {
  // Insets 3 pixels on the left, top and bottom and 4 on the right. A 20×20 cell gives a 13×14
  // swatch, and any cell narrower than 8 pixels draws nothing.
  const QRect swatch = cell.adjusted(3, 3, -4, -3);
  if (swatch.width() < 1 || swatch.height() < 1) return;
  painter.save();
  if (MarksConcentration(number)) {
    QLinearGradient gradient(swatch.topLeft(), swatch.bottomRight());
    // Eight stops: i = 1, 3, …, 15 place palette entries 1, 3, …, 15 at positions 0, 1/7, …, 1.
    // For i = 15, (14 % 15) + 1 gives entry 15 at position 1.
    for (int i = 1; i <= 15; i += 2)
      gradient.setColorAt((i - 1) / 14.0, PaletteColour((i - 1) % 15 + 1));
    painter.fillRect(swatch, gradient);
  } else {
    painter.fillRect(swatch, PaletteColour(number));
  }
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // Shrinking by one pixel keeps the outline inside the swatch, since a pen rectangle reaches one
  // pixel past its right and bottom edges.
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
  painter.restore();
}

CompoundPageView::CompoundPageView(Analysis& analysis, double layoutScale, QWidget* parent)
    : QWidget(parent), analysis_(analysis), controls_(analysis, this) {
  setObjectName("CompoundPageView");
  CompoundPage& page = analysis_.Page.Compound;
  // Truncates rather than rounds: at a scale of 1.25, 35 pixels become 43.
  auto scaled = [layoutScale](int pixels) { return static_cast<int>(pixels * layoutScale); };

  auto* ligandGroup = new QGroupBox("Ligands");
  auto* ligandLayout = new QVBoxLayout(ligandGroup);
  ligands_ = Grid("LigandGrid", page.LigandGrid);
  // Column 2 is the ligand colour column, the last one, which the swatch painter and
  // PlaceColourButtons both rely on.
  ligands_->SetColWidth(0, scaled(35));
  ligands_->SetColWidth(1, scaled(150));
  ligands_->SetColWidth(2, scaled(23));
  ligandLayout->addWidget(ligands_);

  auto* compoundGroup = new QGroupBox("Analytes");
  auto* compoundLayout = new QVBoxLayout(compoundGroup);
  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(new QLabel("Number"));
  QSpinBox* number = controls_.Counter("CompoundUpDown");
  number->setToolTip("Number of analytes");
  numberRow->addWidget(number);
  numberRow->addStretch(1);
  compoundLayout->addLayout(numberRow);
  compounds_ = Grid("CompoundGrid", page.CompoundGrid);
  // Column 0 keeps the default width. Column 3 is the analyte colour column that the colour button
  // covers.
  compounds_->SetColWidth(1, scaled(150));
  compounds_->SetColWidth(2, scaled(70));
  compounds_->SetColWidth(3, scaled(23));
  compoundLayout->addWidget(compounds_, 1);

  auto* scaleGroup = new QGroupBox("Scale");
  auto* scaleRow = new QHBoxLayout(scaleGroup);
  scaleRow->addWidget(controls_.Check("ScaleCheck", "Multiply by"));
  scaleRow->addWidget(controls_.Edit("ScaleBox"));
  scaleRow->addSpacing(12);
  scaleRow->addWidget(controls_.Check("DivideMWCheck", "Divide by MW"));
  scaleRow->addStretch(1);

  auto* left = new QVBoxLayout;
  left->addWidget(ligandGroup);
  left->addWidget(compoundGroup, 1);
  left->addWidget(scaleGroup);

  schemeTitle_ = new QLabel("Analyte of each injection");
  scheme_ = new TDelvorinGrid;
  scheme_->setObjectName("AnalyteSchemeGrid");
  scheme_->SetTable(&page.AnalyteSchemeGrid);
  scheme_->SetDefaultColWidth(45);
  menu_ = new SchemeTableMenu(analysis_, this);
  // The scheme menu's commands change the analysis directly, so the page shows the model again
  // before telling the window.
  menu_->onChanged = [this] {
    Refresh();
    if (onChanged) onChanged();
  };
  scheme_->SetPopupMenu(menu_);
  scheme_->OnControlKey = [this](TDelvorinGrid& grid, int& key, Qt::KeyboardModifiers) {
    // Gets the key by reference, so the menu can consume it.
    menu_->RunShortcut(grid, key);
  };
  auto* right = new QVBoxLayout;
  right->addWidget(schemeTitle_);
  right->addWidget(scheme_, 1);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->addLayout(left, 0);
  layout->addLayout(right, 1);
  // The two tables are as wide as their columns (the analyte table with room for its
  // scroll bar).
  const int frame = 2 * ligands_->frameWidth() + 2;
  ligands_->setFixedWidth(scaled(35 + 150 + 23) + frame);
  // Shows exactly five rows, each the default height plus a one-pixel grid line.
  ligands_->setFixedHeight((ligands_->DefaultRowHeight() + 1) * 5 + frame);
  compounds_->setFixedWidth(compounds_->DefaultColWidth() + scaled(150 + 70 + 23) + frame +
                            compounds_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));

  analyteColour_ = ColourButton("AnalyteColorButton",
                                "Colour the curves by analyte or "
                                "concentration");
  ligandColour_ = ColourButton("LigandColorButton", "Colour the curves by flow cell");
  // Parented to the viewports so that each button lies inside its table and can cover the table's
  // header cell in viewport coordinates.
  analyteColour_->setParent(compounds_->viewport());
  ligandColour_->setParent(ligands_->viewport());
  connect(analyteColour_, &QToolButton::clicked, this, [this] {
    AnalyteColorButtonClick(analysis_);
    Refresh();
    if (onChanged) onChanged();
  });
  connect(ligandColour_, &QToolButton::clicked, this, [this] {
    LigandColorButtonClick(analysis_);
    Refresh();
    if (onChanged) onChanged();
  });
  controls_.onChanged = [this](const char*) {
    Refresh();
    if (onChanged) onChanged();
  };
  AddTableMenus();
  // The page takes the window's whole height; the pages with stage graphs below must not
  // inherit the height its tables ask for.
  setMinimumSize(1, 1);
  // Runs last, because it needs the grids, the buttons and the scheme widgets that are built
  // above.
  Refresh();
}

void CompoundPageView::AddTableMenus() {
  auto pasted = [this] {
    Refresh();
    if (onChanged) onChanged();
  };
  auto* ligandMenu = new QMenu(this);
  ligandMenu->setObjectName("LigandPopup");
  AddTableCopyItems(*ligandMenu, analysis_.Page.Compound.LigandGrid,
                    [this, pasted](const std::string& text) {
                      PasteLigandTable(analysis_, text);
                      pasted();
                    });
  ligands_->SetPopupMenu(ligandMenu);
  auto* compoundMenu = new QMenu(this);
  compoundMenu->setObjectName("CompoundPopup");
  AddTableCopyItems(*compoundMenu, analysis_.Page.Compound.CompoundGrid,
                    [this, pasted](const std::string& text) {
                      PasteCompoundTable(analysis_, text);
                      pasted();
                    });
  compounds_->SetPopupMenu(compoundMenu);
}

void CompoundPageView::Refresh() {
  controls_.Refresh();
  const CompoundPage& page = analysis_.Page.Compound;
  static const std::array<ColourPicture, 3> kAnalytePictures = {
      ColourPicture::Black, ColourPicture::Colours, ColourPicture::Gradient};
  // Modes outside 0..2 are clamped, so a mode of 5 shows the gradient and −1 shows black.
  analyteColour_->setIcon(
      ColourIcon(kAnalytePictures[static_cast<size_t>(std::clamp(page.AnalyteColourMode, 0, 2))],
                 {2, 3, 4, 5}));
  ligandColour_->setIcon(ColourIcon(
      page.LigandColourMode == 1 ? ColourPicture::Colours : ColourPicture::Black, {3, 4, 2, 9}));
  ligandColour_->setEnabled(page.LigandColorButtonEnabled);
  // The injection table and its title follow the Data page's scheme switch, not a setting of this
  // page.
  const bool shown = analysis_.Page.Data.SchemeVisible;
  scheme_->setVisible(shown);
  schemeTitle_->setVisible(shown);
  // The swatches come from the painter, not from cached items, so each viewport is repainted to
  // pick up changed colour numbers.
  for (TDelvorinGrid* grid : {ligands_, compounds_, scheme_}) grid->viewport()->update();
  PlaceColourButtons();
}

void CompoundPageView::PlaceColourButtons() {
  // Over the header cell of each colour column.
  analyteColour_->setGeometry(compounds_->CellRect(3, 0));
  ligandColour_->setGeometry(ligands_->CellRect(2, 0));
  // Keeps the buttons above the viewport's other children so they stay clickable.
  analyteColour_->raise();
  ligandColour_->raise();
}

void CompoundPageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Cell rectangles move when the layout resizes the tables, so the buttons follow them.
  PlaceColourButtons();
}

void CompoundPageView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Before the first show the tables have no final geometry, so the placement done in the
  // constructor's Refresh can be stale.
  PlaceColourButtons();
}

}  // namespace delvorin
