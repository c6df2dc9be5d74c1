// The Graph Properties dialog: every setting of a graph property record, edited for the
// graph the pop-up menu was opened on and applied to that graph (or to every Result graph
// of its kind). Created once with the window; every opening refills every control.
//
// The controls carry their names as object names (XminBox, AutoXCheck, AllButton, ...),
// so that tests and scripts can find them.
#pragma once

#include <QDialog>
#include <QFont>
#include <functional>
#include <vector>

#include "core/plot/graph_prop_form.h"
#include "core/plot/graph_record_choice.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace delvorin {

class Analysis;
class PlotGraph;

// The kind of a graph, as its switches tell.
GraphKindFlags KindOf(const PlotGraph& graph);

// For each Result graph, every stored record of its type and cell is overwritten with the
// graph's properties; a graph without one gets a new record at the end.
void StoreResultProps(const std::vector<PlotGraph*>& resultGraphs,
                      std::vector<TGraphPropData>& stored);

// "Apply to all": every Result graph of the same kind as graph takes record r. True when
// any of them had other inset flags than r.
bool ApplyToResultGraphs(const PlotGraph& graph, const TGraphPropData& r,
                         const std::vector<PlotGraph*>& resultGraphs);

class TGraphPropDlg final : public QDialog {
  Q_OBJECT

 public:
  TGraphPropDlg(Analysis& analysis, QWidget* parent = nullptr);

  // Opens the dialog for graph, a graph of that role on the active page, modally. The
  // Result page's graphs are resultGraphs ("Apply to all" acts on them). True when the
  // record and the graph were changed (OK or "Apply to all"), false on Cancel.
  bool Execute(PlotGraph& graph, PageId page, GraphRole role,
               const std::vector<PlotGraph*>& resultGraphs = {});

  // Fills every control for graph without showing the dialog (Execute does this first).
  void Fill(PlotGraph& graph, PageId page, GraphRole role);
  // The controls as they stand, as a form.
  GraphPropForm Form() const;

  // Refills the inset tables of the Result graphs; the Result page sets it. Called when
  // the inset choice of a Result graph changed.
  std::function<void()> FillResultInsets;

  // The result codes of the three buttons.
  enum { CancelCode = 0, OkCode = 1, AllCode = 2 };

 private:
  void BuildControls();
  QWidget* BuildAxesTab();
  QWidget* BuildLabelsTab();
  QWidget* BuildInsetTab();
  QWidget* BuildLinesTab();
  QWidget* BuildCopyTab();
  void ShowForm(const GraphPropForm& form);
  void FontButtonClick();
  void ColourButtonClick();

  Analysis& analysis_;
  GraphPropForm shown_;  // what the last filling showed (kept for what has no control)
  QFont dialogFont_;     // the font dialog's font

  QLineEdit *XminBox = nullptr, *XmaxBox = nullptr, *YminBox = nullptr, *YmaxBox = nullptr;
  QCheckBox *AutoXCheck = nullptr, *AutoYCheck = nullptr, *LogXCheck = nullptr;
  QLineEdit *XTitleBox = nullptr, *YTitleBox = nullptr, *PTitleBox = nullptr;
  QRadioButton *NoneRadio = nullptr, *LabelRadio = nullptr, *LegendRadio = nullptr;
  QButtonGroup* labelGroup_ = nullptr;
  QCheckBox *LegendLeftCheck = nullptr, *LegendTopCheck = nullptr, *LegendBoxCheck = nullptr;
  QComboBox* ColourByCombo = nullptr;
  QLineEdit *PointLabelBox = nullptr, *PointAngleBox = nullptr;
  QCheckBox *KdInsetCheck = nullptr, *KonInsetCheck = nullptr, *KoffInsetCheck = nullptr,
            *KmInsetCheck = nullptr;
  std::vector<QLabel*> insetLabels_;
  QCheckBox *LeftInsetCheck = nullptr, *TopInsetCheck = nullptr, *BoxInsetCheck = nullptr;
  QPlainTextEdit* InsetMemo = nullptr;
  QRadioButton *AutoFontButton = nullptr, *SetFontButton = nullptr;
  QPushButton *FontButton = nullptr, *ColourButton = nullptr;
  QLineEdit *AxisWidthBox = nullptr, *CurveWidthBox = nullptr, *ModelWidthBox = nullptr,
            *PointScaleBox = nullptr;
  QCheckBox *ShowCurveCheck = nullptr, *ShowPointCheck = nullptr, *ZeroLineCheck = nullptr;
  QRadioButton *ErrorNoneButton = nullptr, *ErrorMinmaxButton = nullptr,
               *ErrorStderrButton = nullptr, *ErrorStddevButton = nullptr;
  QButtonGroup* errorGroup_ = nullptr;
  QLineEdit *CopyWidthBox = nullptr, *CopyHeightBox = nullptr;
  QPushButton *OkButton = nullptr, *AllButton = nullptr, *CancelButton = nullptr;
};

}  // namespace delvorin
