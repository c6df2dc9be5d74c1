// The Compound page: the ligand table (one row per flow cell), the analyte table with the
// number of analytes, the colour buttons over both colour columns, the scaling switches and
// the injection table of analyte numbers. The page has no stage graphs.
#pragma once

#include <QWidget>
#include <functional>

#include "ui/control_binding.h"

class QLabel;
class QToolButton;

namespace delvorin {

class Analysis;
class SchemeTableMenu;
class TDelvorinGrid;

class CompoundPageView final : public QWidget {
  Q_OBJECT

 public:
  explicit CompoundPageView(Analysis& analysis, double layoutScale = 1.0,
                            QWidget* parent = nullptr);

  // Shows the page model again.
  void Refresh();
  TDelvorinGrid* LigandGrid() const { return ligands_; }
  TDelvorinGrid* CompoundGrid() const { return compounds_; }
  TDelvorinGrid* AnalyteSchemeGrid() const { return scheme_; }
  QToolButton* AnalyteColorButton() const { return analyteColour_; }
  QToolButton* LigandColorButton() const { return ligandColour_; }

  // A control or table command changed the analysis (the window shows it again).
  std::function<void()> onChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void PlaceColourButtons();
  // The copy and paste menus of the ligand and analyte tables.
  void AddTableMenus();

  Analysis& analysis_;
  ControlBinding controls_;
  TDelvorinGrid* ligands_ = nullptr;
  TDelvorinGrid* compounds_ = nullptr;
  TDelvorinGrid* scheme_ = nullptr;
  QLabel* schemeTitle_ = nullptr;
  QToolButton* analyteColour_ = nullptr;
  QToolButton* ligandColour_ = nullptr;
  SchemeTableMenu* menu_ = nullptr;
};

// The swatch of a colour cell: the colour of the number's low four bits, or a
// concentration gradient when the number marks colours by concentration.
void DrawColourSwatch(QPainter& painter, const QRect& cell, int colourNumber);

}  // namespace delvorin
