// The main window: tool bar, the twelve pages, the bottom panel with the two stage graphs,
// the selectors. It owns the analysis and shows its state; what the program does lives in
// the analysis.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/analysis.h"
#include "core/recent_lists.h"
#include "core/settings_script.h"
#include "io/method_changes.h"
#include "ui/qt_host.h"

class QAction;
class QComboBox;
class QSplitter;
class QToolButton;

namespace delvorin {

class AffinityPageView;
class CompoundPageView;
class DataPageView;
class KineticsPageView;
class PlotPopup;
class RecentMenu;
class ResultPageView;
class TGraphPropDlg;
class TFitProgDialog;
class TKinOptionsDlg;
class TPrintPropDialog;
class LoadDialog;
class SaveMethodDialog;
class StagePageView;
class TPlot;
class TTitleForm;
class UndoWiring;
class UpdatingMark;
class StagePageControl;

class TMainForm final : public QMainWindow {
  Q_OBJECT

 public:
  // The title window, when there is one, gives the layout scale, the recent lists and the
  // folder where the load dialog opens first.
  explicit TMainForm(QWidget* parent = nullptr, TTitleForm* title = nullptr);
  ~TMainForm() override;

  Analysis& analysis() { return analysis_; }
  QtHost& host() { return *host_; }
  StagePageControl* PageControl() const { return pageControl_; }
  QWidget* BottomPanel() const { return bottomPanel_; }
  QComboBox* FcListBox() const { return fcListBox_; }
  QComboBox* AnalyteListBox() const { return analyteListBox_; }
  QAction* Action(const char* name) const;

  // The file named on the command line, loaded at the first paint, and control settings
  // applied after it.
  void SetCommandLineFile(std::string path) { commandLineFile_ = std::move(path); }
  void SetStartSettings(std::vector<ControlSetting> settings) {
    startSettings_ = std::move(settings);
  }
  // After the start settings: fit flow cell fc (0: every flow cell with a model) as the Fit
  // button does, through the progress dialog. -1 (the default): no fit.
  void SetStartFit(int fc) { startFit_ = fc; }
  // Whether the command-line file was loaded; nothing before the first paint or without one.
  std::optional<bool> CommandLineLoaded() const { return commandLineLoaded_; }
  // When the window was first shown, and when the command-line file's load began and ended:
  // milliseconds of the monotonic clock (QElapsedTimer::msecsSinceReference), -1 until then.
  struct StartTimes {
    qint64 shown = -1;
    qint64 loadBegan = -1;
    qint64 loadEnded = -1;
  };
  const StartTimes& Started() const { return started_; }
  // Called once the first paint has loaded the command-line file, applied the settings and
  // run the start fits.
  std::function<void()> onStartDone;
  // Fits every flow cell that has a model (or only fc), each in the progress dialog; the
  // number of fits that ended with "Fit OK".
  int FitFlowCells(int fc);
  DataPageView* DataPage() const { return dataPage_; }
  KineticsPageView* KineticsPage() const { return kineticsPage_; }
  TKinOptionsDlg* KinOptionsDialog() const { return kinOptionsDlg_; }
  TFitProgDialog* FitProgressDialog() const { return fitProgDialog_; }
  TPrintPropDialog* PrintDialog() const { return printDialog_; }
  CompoundPageView* CompoundPage() const { return compoundPage_; }
  AffinityPageView* AffinityPage() const { return affinityPage_; }
  ResultPageView* ResultView() const { return resultPage_; }
  // The pop-up menu of every graph, and the properties dialog it opens.
  PlotPopup* GraphPopup() const { return plotPopup_; }
  TGraphPropDlg* GraphPropDialog() const { return graphPropDlg_; }
  StagePageView* StageView(PageId page) const { return stageViews_[static_cast<size_t>(page)]; }
  // The Load button: the open dialog, then the load of the chosen file.
  void LoadButtonClick();
  // An entry of the Load button's recent list: a folder opens the dialog there, a file is
  // loaded without the dialog.
  void FileListClick(const std::string& path, bool folder);
  RecentLists& Recent() const { return *recent_; }
  RecentMenu* FileListMenu() const { return fileListMenu_; }
  const QString& DefaultDataFolder() const { return defaultDataFolder_; }
  // The help topic of the active page.
  void HelpButtonClick();
  // The open dialog as the Load button shows it, and what confirming a file in it does.
  std::unique_ptr<LoadDialog> CreateLoadDialog();
  void LoadDialogAccepted(const LoadDialog& dialog);
  // The Save method button: the save dialog, then the save to the chosen file; true when
  // saved.
  bool SaveMethodButtonClick();
  // Whether the analysis has changed since it was last loaded or saved.
  bool AnalysisChanged() const { return saved_.Changed(analysis_); }
  // Before a close or a load would lose a changed analysis: asks whether to save it first
  // (Save / Discard / Cancel, with the caption given); Save shows the save dialog. True when
  // the caller may go on: nothing had changed, the changes were saved or discarded.
  bool SaveChangesFirst(const char* before, const char* caption);
  // The save dialog as the button shows it, and what confirming a file in it does (the
  // options copied back, the file written); true when saved.
  std::unique_ptr<SaveMethodDialog> CreateSaveMethodDialog();
  bool SaveMethodDialogAccepted(const SaveMethodDialog& dialog);
  // Shows the page whose caption is name (any letter case); false when there is none or
  // the page cannot be left.
  bool ShowPageNamed(const std::string& name);
  // Loads a file as the Load button does once a file is chosen.
  bool LoadChosen(const std::string& path);
  // Redraws the tab captions and the tool bar from the analysis.
  void RefreshFromAnalysis();
  double LayoutScale() const { return layoutScale_; }
  // The Undo and Redo buttons and their idle states.
  UndoWiring& Undo() const { return *undo_; }
  // The graphs' "Updating…" mark.
  UpdatingMark& Updating() const { return *updatingMark_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildToolBar();
  void BuildPages();
  void FirstPaint();
  void RefreshControls();
  void BuildStagePages();
  void BuildPlotPopup();
  StagePageView* ActiveStageView() const;
  void RefreshSelectors();
  void PageControlChange(int index);
  void SelectorChange();
  void WebButtonClick();
  void RefreshActivePage();
  void SyncSaveButton();
  // The three stage graphs: every one drops its slot, forgets its marks, draws again.
  std::array<TPlot*, 3> Plots() const { return {dataPlot_, fromPlot_, toPlot_}; }
  void LayoutBottomPanel();

  std::unique_ptr<QtHost> host_;
  // The analysis as it was last loaded or saved.
  MethodBaseline saved_;
  UndoWiring* undo_ = nullptr;
  UpdatingMark* updatingMark_ = nullptr;
  Analysis analysis_;
  double layoutScale_ = 1.0;
  bool firstPaint_ = true;
  std::string commandLineFile_;
  std::optional<bool> commandLineLoaded_;
  StartTimes started_;
  std::vector<ControlSetting> startSettings_;
  int fileType_;  // the file type chosen last in the open dialog
  // Where the open dialog opens: the program's folder or the most recent one, then the file
  // chosen last.
  QString defaultDataFolder_;
  // The recent lists: the title window's, or the window's own when it has none.
  RecentLists ownRecent_;
  RecentLists* recent_ = &ownRecent_;
  RecentMenu* fileListMenu_ = nullptr;
  DataPageView* dataPage_ = nullptr;
  CompoundPageView* compoundPage_ = nullptr;
  AffinityPageView* affinityPage_ = nullptr;
  KineticsPageView* kineticsPage_ = nullptr;
  ResultPageView* resultPage_ = nullptr;
  TKinOptionsDlg* kinOptionsDlg_ = nullptr;
  TFitProgDialog* fitProgDialog_ = nullptr;
  TGraphPropDlg* graphPropDlg_ = nullptr;
  TPrintPropDialog* printDialog_ = nullptr;
  PlotPopup* plotPopup_ = nullptr;
  int startFit_ = -1;
  std::array<StagePageView*, kPageCount> stageViews_{};

  StagePageControl* pageControl_ = nullptr;
  QSplitter* mainSplitter_ = nullptr;
  QWidget* bottomPanel_ = nullptr;
  QSplitter* bottomSplitter_ = nullptr;
  TPlot* dataPlot_ = nullptr;
  TPlot* fromPlot_ = nullptr;
  TPlot* toPlot_ = nullptr;
  QComboBox* fcListBox_ = nullptr;
  QComboBox* analyteListBox_ = nullptr;
  QToolButton* loadButton_ = nullptr;
  QAction* saveMethodAction_ = nullptr;
};

}  // namespace delvorin
