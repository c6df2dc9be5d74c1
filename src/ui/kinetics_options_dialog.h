// TKinOptionsDlg, "Kinetics options": the injection times (Begin, End), the bulk jumps
// (Bulk RI), the links between curves (Link) and the fit's numbers (Options) of the chosen
// flow cell. The widgets mirror the dialog's model (Pages::KineticsOptions); OK checks the
// links, applies the dialog and rebuilds the Kinetics page; Cancel applies nothing. Either
// way the result stage is recomputed.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/kinetics/kinetics_options_history.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace delvorin {

class Analysis;
class CellTable;
class TDelvorinGrid;

class TKinOptionsDlg final : public QDialog {
  Q_OBJECT

 public:
  explicit TKinOptionsDlg(Analysis& analysis, QWidget* parent = nullptr);
  // The model's tables outlive the dialog: they stop telling it of changes.
  ~TKinOptionsDlg() override;

  // Fills the dialog from the chosen flow cell and shows it; true after OK.
  bool Execute();
  // Fills the dialog and shows it without waiting (for a picture of it).
  void ShowFilled();
  // The widgets from the model (no handler runs).
  void Refresh();

  QTabWidget* Tabs() const { return tabs_; }
  TDelvorinGrid* Grid(int tab) const { return grids_[static_cast<size_t>(tab)]; }
  TDelvorinGrid* StepGrid() const { return stepGrid_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  // The dialog's own Undo and Redo (over the changes made since it was filled).
  QAction* UndoAction() const { return undo_; }
  QAction* RedoAction() const { return redo_; }

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* TimesTab(int tab);
  QWidget* OptionsPage();
  // The Steps tab and the Bulk RI tab's jump choice (kinetics_options_steps.cpp).
  QWidget* StepsPage();
  QWidget* BulkPage(TDelvorinGrid* grid);
  // A button of the Steps or Bulk RI tab ran its handler: the widgets follow, one step.
  void StepsChanged();
  QLineEdit* OptionBox(const char* name, std::string* text);
  QCheckBox* OptionCheck(const char* name, const QString& caption, bool* checked);
  void TimesChoice(int tab, bool all);
  void Fix(bool fix);
  void FitNameColumns();
  void FitNameColumn(TDelvorinGrid* grid);
  void SetFilledWidths();
  // The history starts from the state just filled in; each change made in the dialog is
  // noted and becomes one step once the event that made it is handled (typing into several
  // selected cells is one step).
  void StartHistory();
  void NoteChange();
  void CommitChange();
  void Replay(bool undo);
  void SyncUndoButtons();

  Analysis& analysis_;
  QTabWidget* tabs_ = nullptr;
  std::array<TDelvorinGrid*, 4> grids_{};
  std::array<QRadioButton*, 2> allButtons_{};
  std::array<QRadioButton*, 2> separateButtons_{};
  std::array<QLineEdit*, 2> allBoxes_{};
  std::array<QCheckBox*, 2> fitChecks_{};
  TDelvorinGrid* stepGrid_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* redo_ = nullptr;
  KineticsOptionsHistory history_;
  bool changePending_ = false;
  std::vector<std::function<void()>> refreshers_;
  bool refreshing_ = false;
};

}  // namespace delvorin
