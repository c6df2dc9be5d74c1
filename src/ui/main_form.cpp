#include "ui/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "core/control_registry.h"
#include "core/curve_sources.h"
#include "core/help_topics.h"
#include "core/pages/sample_flow_cells.h"
#include "core/scheme.h"
#include "core/selectors.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "ui/data_page.h"
#include "ui/fit_progress_dialog.h"
#include "ui/graph_prop_dialog.h"
#include "ui/help_browser.h"
#include "ui/hide_dialog.h"
#include "ui/kinetics_options_dialog.h"
#include "ui/load_dialog.h"
#include "ui/pages/affinity_page_view.h"
#include "ui/pages/align_page.h"
#include "ui/pages/compound_page_view.h"
#include "ui/pages/dmso_bound_pages.h"
#include "ui/pages/kinetics_page_view.h"
#include "ui/pages/ref_blank_pages.h"
#include "ui/pages/result_page_view.h"
#include "ui/pages/zero_crop_pages.h"
#include "ui/plot/plot_popup.h"
#include "ui/plot/stage_graph.h"
#include "ui/plot/t_plot.h"
#include "ui/print_prop_dialog.h"
#include "ui/recent_menu.h"
#include "ui/report/print_report.h"
#include "ui/save_method_dialog.h"
#include "ui/stage_tab_bar.h"
#include "ui/title_form.h"
#include "ui/tool_icons.h"
#include "ui/undo_wiring.h"
#include "ui/updating_mark.h"
#include "ui/window_keys.h"

namespace delvorin {

namespace {

constexpr std::array<const char*, kPageCount> kPageNames = {
    "SchemePage", "ZeroPage", "CropPage",  "AlignPage", "ReferencePage", "DMSOPage",
    "BlankPage",  "MWPage",   "BoundPage", "FitPage",   "KineticsPage",  "ResultPage"};

bool HasBottomPanel(PageId page) {
  switch (page) {
    case PageId::Zero:
    case PageId::Crop:
    case PageId::Align:
    case PageId::Ref:
    case PageId::Dmso:
    case PageId::Blank:
    case PageId::Bound:
      return true;
    default:
      return false;
  }
}

qint64 MonotonicMs() {
  QElapsedTimer now;
  now.start();
  return now.msecsSinceReference();
}

// Where the version page lives; the path is fixed, the site is ours.
constexpr const char* kVersionPage = "https://delvorin.org/version/Version20c.htm";

}  // namespace

TMainForm::TMainForm(QWidget* parent, TTitleForm* title)
    : QMainWindow(parent),
      host_(std::make_unique<QtHost>(this)),
      analysis_(*host_),
      layoutScale_(title ? title->LayoutScale() : TTitleForm::ScreenScale()),
      fileType_(LoadDialog::kStartFileType),
      defaultDataFolder_(QCoreApplication::applicationDirPath()) {
  if (title) {
    recent_ = &title->Recent();
    defaultDataFolder_ = QString::fromStdString(title->DefaultDataFolder());
  }
  // The open dialog lists what it listed last time, in this run or an earlier one.
  if (recent_->LoadFileType >= 1 && recent_->LoadFileType <= 4) fileType_ = recent_->LoadFileType;
  // Data exports start where data are loaded from.
  analysis_.Page.Result.ExportFolder = defaultDataFolder_.toStdString();
  // The lists keep full paths, so that an entry still leads to its file from anywhere.
  host_->onRecentPath = [this](const std::string& path) {
    const QString full = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
    recent_->NoteRecentPath(QDir::cleanPath(full).toStdString());
  };
  setWindowTitle("Delvorin");
  // The graphs say when the curves they show are about to change.
  updatingMark_ = new UpdatingMark(*this);
  host_->onBusy = [this](int stage) {
    if (stage > 0)
      updatingMark_->StageStarted();
    else
      updatingMark_->RunEnded();
  };
  host_->onDelay = [this](bool started) {
    if (started)
      updatingMark_->DelayStarted();
    else
      updatingMark_->DelayStopped();
  };
  host_->onTimer = [this] {
    analysis_.TimerExpired();
    updatingMark_->RunEnded();
  };
  host_->onRefresh = [this] { RefreshActivePage(); };
  host_->onUnbind = [this] {
    for (TPlot* plot : Plots()) plot->Unbind();
    if (kineticsPage_) kineticsPage_->UnbindGraphs();
    if (resultPage_) resultPage_->UnbindGraphs();
  };
  host_->onClearGraphFlags = [this] {
    for (TPlot* plot : Plots()) plot->ClearFlags();
  };
  host_->onRepaintGraphs = [this] {
    // The Data graph showing one curve gives way to all curves once another injection is
    // selected in the table, so that the new selection shows in bold.
    if (dataPlot_->CurrCurve >= 0 && SelectionLeavesCurve(analysis_, dataPlot_->GetOriginal()))
      dataPlot_->SetCurve(-1);
    for (TPlot* plot : Plots()) plot->Invalidate();
    if (kineticsPage_) kineticsPage_->RepaintGraphs();
  };
  host_->onToolState = [this] { RefreshFromAnalysis(); };
  host_->onControls = [this] { RefreshControls(); };
  BuildToolBar();
  BuildPages();
  BuildPlotPopup();
  undo_ = new UndoWiring(analysis_, *host_, *pageControl_, *findChild<QToolBar*>("ToolBar"),
                         *Action("UndoButton"), *Action("RedoButton"), this);
  undo_->onReplayed = [this] { RefreshControls(); };
  AssignWindowKeys(*this);
  statusBar();  // the fits' status line, there from the start so that the pages keep their size
  // Each graph keeps a size at which its curves and labels can be read; the window cannot be
  // made smaller than that and the pages' controls need.
  for (TPlot* plot : Plots())
    plot->setMinimumSize(static_cast<int>(220 * layoutScale_),
                         static_cast<int>(160 * layoutScale_));
  resize(static_cast<int>(760 * layoutScale_), static_cast<int>(534 * layoutScale_));
  analysis_.Reset();
  // A method opened from the recent list loads as the user last chose in the load dialog.
  analysis_.Load.LoadAssociatedData = recent_->LoadAssociatedData;
  RefreshFromAnalysis();
  saved_.Mark(analysis_);
  qApp->installEventFilter(this);
}

TMainForm::~TMainForm() {
  qApp->removeEventFilter(this);
  analysis_.UpdatingControls = true;
  host_->onRefresh = nullptr;
  host_->onToolState = nullptr;
  host_->onControls = nullptr;
  host_->onShowPage = nullptr;
  host_->onFocusToolBar = nullptr;
  host_->onRepaintGraphs = nullptr;
  host_->onClearGraphFlags = nullptr;
  host_->onBusy = nullptr;
  host_->onDelay = nullptr;
  // The pages and dialogs hold the analysis' tables (a grid unhooks itself from its table
  // when destroyed): they go while the analysis is still there, not after it with the
  // window's other children.
  delete fitProgDialog_;
  delete kinOptionsDlg_;
  delete graphPropDlg_;
  delete printDialog_;
  delete takeCentralWidget();
}

QAction* TMainForm::Action(const char* name) const {
  return findChild<QAction*>(name);
}

void TMainForm::BuildToolBar() {
  QToolBar* bar = addToolBar("Tools");
  bar->setObjectName("ToolBar");
  bar->setMovable(false);
  bar->setIconSize(QSize(32, 32));
  bar->setFixedHeight(44);
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  auto add = [&](const char* name, ToolPicture picture, const char* hint) {
    auto* action = new QAction(ToolIcon(picture), hint, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    bar->addAction(action);
    return action;
  };
  QAction* load = add("LoadButton", ToolPicture::Load, "Load data");
  loadButton_ = qobject_cast<QToolButton*>(bar->widgetForAction(load));
  connect(load, &QAction::triggered, this, &TMainForm::LoadButtonClick);
  fileListMenu_ = new RecentMenu(*recent_, this);
  fileListMenu_->onFolder = [this](const std::string& folder) { FileListClick(folder, true); };
  fileListMenu_->onFile = [this](const std::string& file) { FileListClick(file, false); };
  loadButton_->setMenu(fileListMenu_);
  loadButton_->setPopupMode(QToolButton::MenuButtonPopup);
  saveMethodAction_ = add("SaveMethodButton", ToolPicture::SaveMethod, "Save method");
  connect(saveMethodAction_, &QAction::triggered, this, &TMainForm::SaveMethodButtonClick);
  QAction* print = add("PrintButton", ToolPicture::Print, "Print results");
  connect(print, &QAction::triggered, this, [this] {
    PrintReport(this, analysis_, *PrintDialog(), [this] {
      resultPage_->BindGraphs();
      return resultPage_->GraphList();
    });
    RefreshFromAnalysis();
  });
  connect(add("HelpButton", ToolPicture::Help, "Help"), &QAction::triggered, this,
          &TMainForm::HelpButtonClick);
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
          &TMainForm::HelpButtonClick);
  QAction* web = add("WebButton", ToolPicture::Web, "Check for a new version");
  connect(web, &QAction::triggered, this, &TMainForm::WebButtonClick);
  bar->addSeparator();
  add("UndoButton", ToolPicture::Undo, "Undo");
  add("RedoButton", ToolPicture::Redo, "Redo");
  bar->addSeparator();
  QAction* hide = add("HideButton", ToolPicture::Hide, "Hide injection");
  connect(hide, &QAction::triggered, this, [this] { THideDialog::Of(analysis_, this).Execute(); });
  bar->addSeparator();
  QAction* allPoint = add("AllPointAction", ToolPicture::AllPoint, "Show all points");
  allPoint->setCheckable(true);
  connect(allPoint, &QAction::triggered, this,
          [this](bool on) { analysis_.AllPointActionExecute(on); });
  QAction* despike = add("DespikeAction", ToolPicture::Despike, "Remove spikes");
  despike->setCheckable(true);
  connect(despike, &QAction::triggered, this,
          [this](bool on) { analysis_.DespikeActionExecute(on); });

  auto* spacer = new QWidget;
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  auto* selectors = new QWidget;
  selectors->setObjectName("SelectorPanel");
  auto* layout = new QHBoxLayout(selectors);
  layout->setContentsMargins(4, 0, 4, 0);
  analyteListBox_ = new QComboBox;
  analyteListBox_->setObjectName("AnalyteListBox");
  analyteListBox_->setToolTip("Select analyte to display");
  analyteListBox_->setMinimumWidth(130);
  fcListBox_ = new QComboBox;
  fcListBox_->setObjectName("FcListBox");
  fcListBox_->setToolTip("Select flowcell to display");
  layout->addWidget(analyteListBox_);
  layout->addWidget(fcListBox_);
  bar->addWidget(selectors);
  connect(fcListBox_, &QComboBox::currentIndexChanged, this, &TMainForm::SelectorChange);
  connect(analyteListBox_, &QComboBox::currentIndexChanged, this, &TMainForm::SelectorChange);
}

void TMainForm::BuildPages() {
  pageControl_ = new StagePageControl;
  pageControl_->setObjectName("PageControl");
  for (int i = 0; i < kPageCount; ++i) {
    auto* page = new QWidget;
    page->setObjectName(kPageNames[static_cast<size_t>(i)]);
    pageControl_->addTab(page,
                         QString::fromStdString(analysis_.TabCaption(static_cast<PageId>(i))));
  }
  // The Data page: the injection table on the left, the loaded curves on the right.
  dataPlot_ = new TPlot;
  dataPlot_->setObjectName("DataPlot");
  dataPage_ = new DataPageView(analysis_, dataPlot_);
  dataPage_->onChanged = [this] { RefreshActivePage(); };
  auto* dataLayout = new QHBoxLayout(pageControl_->widget(0));
  dataLayout->setContentsMargins(0, 0, 0, 0);
  dataLayout->addWidget(dataPage_);

  pageControl_->stageTabBar()->canChange = [this](int from, int to) {
    return analysis_.PageControlChanging(static_cast<PageId>(from), static_cast<PageId>(to));
  };
  connect(pageControl_, &QTabWidget::currentChanged, this, &TMainForm::PageControlChange);

  bottomPanel_ = new QWidget;
  bottomPanel_->setObjectName("BottomPanel");
  auto* bottomLayout = new QHBoxLayout(bottomPanel_);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomSplitter_ = new QSplitter(Qt::Horizontal);
  fromPlot_ = new TPlot;
  fromPlot_->setObjectName("FromPlot");
  toPlot_ = new TPlot;
  toPlot_->setObjectName("ToPlot");
  auto* fromPanel = new QWidget;
  fromPanel->setObjectName("FromPanel");
  (new QHBoxLayout(fromPanel))->addWidget(fromPlot_);
  auto* toPanel = new QWidget;
  toPanel->setObjectName("ToPanel");
  (new QHBoxLayout(toPanel))->addWidget(toPlot_);
  fromPanel->layout()->setContentsMargins(0, 0, 0, 0);
  toPanel->layout()->setContentsMargins(0, 0, 0, 0);
  bottomSplitter_->addWidget(fromPanel);
  bottomSplitter_->addWidget(toPanel);
  bottomLayout->addWidget(bottomSplitter_);

  mainSplitter_ = new QSplitter(Qt::Vertical);
  mainSplitter_->addWidget(pageControl_);
  mainSplitter_->addWidget(bottomPanel_);
  mainSplitter_->setChildrenCollapsible(false);
  setCentralWidget(mainSplitter_);
  bottomPanel_->hide();
  BuildStagePages();
}

void TMainForm::BuildStagePages() {
  auto place = [this](PageId page, StagePageView* view) {
    stageViews_[static_cast<size_t>(page)] = view;
    auto* layout = new QHBoxLayout(pageControl_->widget(static_cast<int>(page)));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->onRefreshAll = [this] { RefreshActivePage(); };
  };
  place(PageId::Zero, new ZeroPageView(analysis_, *fromPlot_, *toPlot_));
  place(PageId::Crop, new CropPageView(analysis_, *fromPlot_, *toPlot_));
  place(PageId::Align, new AlignPageView(analysis_, *fromPlot_, *toPlot_));
  place(PageId::Ref, new RefPageView(analysis_, *fromPlot_, *toPlot_));
  place(PageId::Dmso, new DmsoPageView(analysis_, *fromPlot_, *toPlot_));
  place(PageId::Blank, new BlankPageView(analysis_, *fromPlot_, *toPlot_));
  place(PageId::Bound, new BoundPageView(analysis_, *fromPlot_, *toPlot_));

  // The Compound page has tables of its own and no stage graphs.
  compoundPage_ = new CompoundPageView(analysis_, layoutScale_);
  compoundPage_->onChanged = [this] { RefreshActivePage(); };
  auto* compoundLayout = new QHBoxLayout(pageControl_->widget(static_cast<int>(PageId::Compound)));
  compoundLayout->setContentsMargins(0, 0, 0, 0);
  compoundLayout->addWidget(compoundPage_);

  // The Affinity page holds its own graph and results table.
  affinityPage_ = new AffinityPageView(analysis_, layoutScale_);
  affinityPage_->onRefreshAll = [this] { RefreshFromAnalysis(); };
  auto* affinityLayout = new QHBoxLayout(pageControl_->widget(static_cast<int>(PageId::Affinity)));
  affinityLayout->setContentsMargins(0, 0, 0, 0);
  affinityLayout->addWidget(affinityPage_);

  // The Kinetics page holds its graphs and table; its dialogs live as long as the window.
  kineticsPage_ = new KineticsPageView(analysis_, layoutScale_);
  kineticsPage_->onRefreshAll = [this] { RefreshFromAnalysis(); };
  kineticsPage_->onFitStatus = [this](const std::string& line) {
    statusBar()->showMessage(QString::fromStdString(line));
  };
  kinOptionsDlg_ = new TKinOptionsDlg(analysis_, this);
  fitProgDialog_ = new TFitProgDialog(this);
  printDialog_ = new TPrintPropDialog(analysis_, this);
  kineticsPage_->SetDialogs(kinOptionsDlg_, fitProgDialog_);
  auto* kineticsLayout = new QHBoxLayout(pageControl_->widget(static_cast<int>(PageId::Kinetics)));
  kineticsLayout->setContentsMargins(0, 0, 0, 0);
  kineticsLayout->addWidget(kineticsPage_);

  // The Result page holds its graphs and their tool bar.
  resultPage_ = new ResultPageView(analysis_);
  auto* resultLayout = new QHBoxLayout(pageControl_->widget(static_cast<int>(PageId::Result)));
  resultLayout->setContentsMargins(0, 0, 0, 0);
  resultLayout->addWidget(resultPage_);

  // The stage graphs report to the page that shows them.
  auto line = [this](int which) {
    return [this, which](PlotGraph*, double t) {
      if (StagePageView* view = ActiveStageView()) view->LineDragged(which, t);
    };
  };
  fromPlot_->OnStartChange = line(0);
  fromPlot_->OnStopChange = line(1);
  fromPlot_->OnEndChange = line(2);
  fromPlot_->OnDoubleClick = [this](PlotGraph*, int curve) {
    StagePageView* view = ActiveStageView();
    return !view || view->FromDoubleClick(curve);
  };
  toPlot_->OnDoubleClick = [this](PlotGraph*, int curve) {
    StagePageView* view = ActiveStageView();
    return !view || view->ToDoubleClick(curve);
  };
  toPlot_->OnMouseOver = [this](PlotGraph*, int curve) {
    if (StagePageView* view = ActiveStageView()) view->ToMouseOver(curve);
  };
  // The pointer over a loaded curve names it as its file does, and the file.
  dataPlot_->OnMouseOver = [this](PlotGraph*, int curve) {
    const StageBuffer& raw = analysis_.Store.Raw();
    const bool onCurve = curve >= 0 && curve < raw.CurveCount && raw.Allocated();
    const int loaded = onCurve ? raw.RawCurve[static_cast<size_t>(curve)] : -1;
    dataPlot_->setToolTip(QString::fromStdString(CurveSourceTip(analysis_, loaded)));
  };
  dataPlot_->OnDoubleClick = [this](PlotGraph* graph, int curve) {
    // While all curves are shown, a curve's injection is picked in the table.
    if (graph->CurrCurve < 0) {
      const StageBuffer& raw = analysis_.Store.Raw();
      SelectInjectionOfCurve(analysis_, curve >= 0 && curve < raw.CurveCount
                                            ? raw.RawCurve[static_cast<size_t>(curve)]
                                            : -1);
    }
    return true;
  };
}

void TMainForm::BuildPlotPopup() {
  graphPropDlg_ = new TGraphPropDlg(analysis_, this);
  plotPopup_ = new PlotPopup(analysis_, graphPropDlg_, this);
  plotPopup_->onRefresh = [this] { RefreshActivePage(); };
  plotPopup_->Attach(dataPlot_, GraphRole::DataGraph);
  plotPopup_->Attach(fromPlot_, GraphRole::InputGraph);
  plotPopup_->Attach(toPlot_, GraphRole::OutputGraph);
  plotPopup_->Attach(affinityPage_->AffinityPlot(), GraphRole::AffinityGraph);
  plotPopup_->Attach(kineticsPage_->KineticsPlot(), GraphRole::KineticsGraph);
  plotPopup_->Attach(kineticsPage_->ResidualPlot(), GraphRole::KineticsResidual);
  resultPage_->SetPopup(plotPopup_, graphPropDlg_);
}

bool TMainForm::ShowPageNamed(const std::string& name) {
  for (int i = 0; i < kPageCount; ++i) {
    if (QString::fromStdString(analysis_.TabCaption(static_cast<PageId>(i)))
            .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
      return pageControl_->RequestPage(i);
  }
  return false;
}

StagePageView* TMainForm::ActiveStageView() const {
  const int page = pageControl_->currentIndex();
  return page >= 0 && page < kPageCount ? stageViews_[static_cast<size_t>(page)] : nullptr;
}

void TMainForm::RefreshSelectors() {
  auto fill = [](QComboBox* box, const ListBox& list) {
    QStringList items;
    for (const std::string& item : list.Items) items << QString::fromStdString(item);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    if (shown != items) {
      box->clear();
      box->addItems(items);
    }
    box->setCurrentIndex(list.ItemIndex);
  };
  const QSignalBlocker fcBlock(fcListBox_);
  const QSignalBlocker analyteBlock(analyteListBox_);
  fill(fcListBox_, analysis_.FcListBox);
  fill(analyteListBox_, analysis_.AnalyteListBox);
}

void TMainForm::RefreshControls() {
  setWindowTitle(QString::fromStdString(analysis_.WindowCaption()));
  RefreshSelectors();
  dataPage_->Refresh();
  compoundPage_->Refresh();
  affinityPage_->Refresh();
  kineticsPage_->Refresh();
  const int page = static_cast<int>(analysis_.ActivePage);
  if (pageControl_->currentIndex() != page) pageControl_->setCurrentIndex(page);
  RefreshFromAnalysis();
}

void TMainForm::RefreshFromAnalysis() {
  for (int i = 0; i < kPageCount; ++i)
    pageControl_->setTabText(i,
                             QString::fromStdString(analysis_.TabCaption(static_cast<PageId>(i))));
  const ToolState& t = analysis_.Tools;
  // Actions whose work is not part of this build stay visible and disabled.
  Action("LoadButton")->setEnabled(t.LoadEnabled);
  SyncSaveButton();
  Action("PrintButton")->setEnabled(t.PrintEnabled);
  Action("HideButton")->setEnabled(t.HideEnabled);
  Action("AllPointAction")->setEnabled(t.AllPointEnabled);
  Action("AllPointAction")->setChecked(t.AllPointChecked);
  Action("DespikeAction")->setEnabled(t.DespikeEnabled);
  Action("DespikeAction")->setChecked(t.DespikeChecked);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!firstPaint_) return;
  firstPaint_ = false;
  started_.shown = MonotonicMs();
  // After the window has painted once, as the user sees it appear.
  QTimer::singleShot(0, this, &TMainForm::FirstPaint);
}

void TMainForm::FirstPaint() {
  pageControl_->setCurrentIndex(0);
  // A file named at start is loaded as the Load button loads it, so that it is shown and
  // processed the same way.
  if (!commandLineFile_.empty()) {
    // The load dialog then opens where that file is.
    defaultDataFolder_ = QString::fromStdString(commandLineFile_);
    started_.loadBegan = MonotonicMs();
    commandLineLoaded_ = LoadChosen(commandLineFile_);
    started_.loadEnded = MonotonicMs();
  }
  if (commandLineLoaded_.value_or(false)) {
    if (!startSettings_.empty()) {
      std::string error;
      if (!ApplySettings(analysis_, startSettings_, error))
        host_->Message(error, "Settings Error", Icon::Warning);
      RefreshControls();
      RefreshActivePage();
    }
    if (startFit_ >= 0) FitFlowCells(startFit_);
  }
  if (onStartDone) onStartDone();
}

int TMainForm::FitFlowCells(int fc) {
  if (!analysis_.DataLoaded) return 0;
  // The fits are watched on the Kinetics page, one flow cell after the other.
  ShowPageNamed("Kinetics");
  const int chosen = analysis_.Page.Kinetics.KinFcTab.ItemIndex;
  int done = 0;
  for (int cell = 1; cell <= 4; ++cell) {
    if ((fc != 0 && cell != fc) || analysis_.Page.Kinetics.Settings(cell).KineticModel == 0)
      continue;
    done += kineticsPage_->FitFlowCellInDialog(cell).Status == 0 ? 1 : 0;
  }
  // The page goes back to the flow cell that was chosen before the fits.
  SetControl(analysis_, "KinFcTab", std::to_string(chosen));
  RefreshActivePage();
  return done;
}

bool TMainForm::LoadChosen(const std::string& path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool read = LoadChosenFile(analysis_, path);
  // The Affinity and Kinetics pages open on the first flow cell with samples.
  if (read && analysis_.DataLoaded) OpenOnFirstSampleFlowCell(analysis_);
  QApplication::restoreOverrideCursor();
  // The next Open starts in the folder of the file loaded last, however it was chosen.
  if (read) defaultDataFolder_ = QString::fromStdString(path);
  // A fit's status line belongs to the analysis it was made on.
  statusBar()->clearMessage();
  RefreshControls();
  RefreshActivePage();
  // A failed load leaves the analysis as it was, changed or not.
  if (read) saved_.Mark(analysis_);
  return read;
}

std::unique_ptr<LoadDialog> TMainForm::CreateLoadDialog() {
  return std::make_unique<LoadDialog>(this, defaultDataFolder_, fileType_, analysis_.Load,
                                      analysis_.DataLoaded);
}

void TMainForm::LoadButtonClick() {
  const std::unique_ptr<LoadDialog> dialog = CreateLoadDialog();
  if (dialog->exec() != QDialog::Accepted) return;
  LoadDialogAccepted(*dialog);
}

void TMainForm::FileListClick(const std::string& path, bool folder) {
  if (folder) {
    defaultDataFolder_ = QString::fromStdString(path);
    LoadButtonClick();
    return;
  }
  if (!SaveChangesFirst("loading another file", "Load")) return;
  LoadChosen(path);
}

void TMainForm::HelpButtonClick() {
  const int page = pageControl_->currentIndex();
  if (page < 0 || page >= kPageCount) return;
  ShowHelpTopic(std::string(HelpTopicOfPage(static_cast<PageId>(page))));
}

void TMainForm::LoadDialogAccepted(const LoadDialog& dialog) {
  if (dialog.selectedFiles().isEmpty()) return;
  dialog.CopyOptions(analysis_.Load);
  recent_->LoadAssociatedData = analysis_.Load.LoadAssociatedData;
  fileType_ = dialog.FileType();
  recent_->LoadFileType = fileType_;
  // A merge adds to the analysis; any other load replaces its data or its settings.
  if (!analysis_.Load.Merge && !SaveChangesFirst("loading another file", "Load")) return;
  const QString path = dialog.selectedFiles().constFirst();
  defaultDataFolder_ = path;
  LoadChosen(path.toStdString());
}

std::unique_ptr<SaveMethodDialog> TMainForm::CreateSaveMethodDialog() {
  return std::make_unique<SaveMethodDialog>(this, defaultDataFolder_, analysis_.Save);
}

bool TMainForm::SaveMethodButtonClick() {
  const std::unique_ptr<SaveMethodDialog> dialog = CreateSaveMethodDialog();
  if (dialog->exec() != QDialog::Accepted) return false;
  return SaveMethodDialogAccepted(*dialog);
}

bool TMainForm::SaveMethodDialogAccepted(const SaveMethodDialog& dialog) {
  if (dialog.selectedFiles().isEmpty()) return false;
  dialog.CopyOptions(analysis_.Save);
  if (!SaveMethodFile(analysis_, dialog.selectedFiles().constFirst().toStdString())) return false;
  saved_.Mark(analysis_);
  return true;
}

bool TMainForm::SaveChangesFirst(const char* before, const char* caption) {
  if (!AnalysisChanged()) return true;
  const std::string question = std::string(
                                   "The analysis has changed since it was loaded or saved.\n"
                                   "Save the changes before ") +
                               before + "?";
  switch (host_->AskSave(question, caption)) {
    case SaveAnswer::Save:
      return SaveMethodButtonClick();
    case SaveAnswer::Discard:
      return true;
    case SaveAnswer::Cancel:
      break;
  }
  return false;
}

void TMainForm::SyncSaveButton() {
  if (saveMethodAction_) saveMethodAction_->setEnabled(analysis_.Tools.SaveMethodEnabled);
}

void TMainForm::PageControlChange(int index) {
  const auto page = static_cast<PageId>(index);
  resultPage_->UpdateResultButtons(page == PageId::Result);
  // A page with flow-cell tabs opens where the data are, not on an empty reference.
  OpenPageOnSampleFlowCell(analysis_, page);
  analysis_.PageControlChange(page);
  bottomPanel_->setVisible(HasBottomPanel(page));
  if (!HasBottomPanel(page)) return;
  LayoutBottomPanel();
  // A page with the stage graphs shows them unzoomed, with all curves.
  for (TPlot* plot : {fromPlot_, toPlot_}) {
    plot->AutoScaleX = plot->AutoScaleY = true;
    plot->CurrCurve = -1;
    plot->Invalidate();
  }
}

void TMainForm::RefreshActivePage() {
  SyncSaveButton();
  const auto page = static_cast<PageId>(pageControl_->currentIndex());
  const int stage = StageOfPage(page);
  const CurveStore& store = analysis_.Store;
  // Each graph shows a slot with that slot's look and title; a stage that is switched off
  // has no slot, and its page shows the input on both sides.
  auto bind = [&](TPlot* plot, int slot) {
    BindStageGraph(*plot, store, slot, analysis_.GraphProps.StageProps[static_cast<size_t>(slot)],
                   QString::fromUtf8(StageTitle[static_cast<size_t>(slot)].data()),
                   analysis_.AllPointsState);
    NameStageCurves(*plot, analysis_, slot);
  };
  if (page == PageId::Data) {
    bind(dataPlot_, StageRaw);
    return;
  }
  if (page == PageId::Compound) {
    compoundPage_->Refresh();
    return;
  }
  if (page == PageId::Affinity) {
    affinityPage_->Show();
    return;
  }
  if (page == PageId::Kinetics) {
    kineticsPage_->Show();
    return;
  }
  if (page == PageId::Result) {
    resultPage_->Show();
    return;
  }
  if (!HasBottomPanel(page)) return;
  StagePageView* view = stageViews_[static_cast<size_t>(page)];
  if (view) view->BeforeBind();
  // The input graph shows the stage's actual input with the look of the last stage that
  // has a page.
  const int input = store.FindInputStage(stage);
  const int display = store.FindDisplayStage(stage);
  auto bindAs = [&](TPlot* plot, int slot, int look, int record) {
    BindStageGraph(*plot, store, slot, analysis_.GraphProps.StageProps[static_cast<size_t>(record)],
                   QString::fromUtf8(StageTitle[static_cast<size_t>(look)].data()),
                   analysis_.AllPointsState);
    NameStageCurves(*plot, analysis_, slot);
  };
  bindAs(fromPlot_, input, display, display);
  // The output graph keeps its stage's record (the one its properties are stored in),
  // unless that record draws bound responses and the graph shows the input's sensorgrams.
  const bool recordFits = stage != StageBound && stage != StageAffinity;
  if (store.Slot(stage).Allocated())
    bind(toPlot_, stage);
  else
    bindAs(toPlot_, input, display, recordFits ? stage : display);
  if (view) {
    view->Refresh();
    view->ShowGraphs();
  }
}

void TMainForm::LayoutBottomPanel() {
  // The page keeps room for its controls; the two graphs take the rest of the height.
  const int total = mainSplitter_->height();
  const auto page = static_cast<PageId>(pageControl_->currentIndex());
  const int tabs = pageControl_->stageTabBar()->height();
  int pageHeight = tabs + static_cast<int>(120 * layoutScale_);
  if (page == PageId::Dmso)
    pageHeight = std::max(total / 2 + static_cast<int>(16 * layoutScale_),
                          static_cast<int>(230 * layoutScale_));
  pageHeight = std::min(pageHeight, total - 60);
  mainSplitter_->setSizes({pageHeight, total - pageHeight});
  const int half = (bottomSplitter_->width() - bottomSplitter_->handleWidth()) / 2;
  bottomSplitter_->setSizes({half, half});
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (bottomPanel_->isVisible()) LayoutBottomPanel();
}

void TMainForm::SelectorChange() {
  analysis_.FcListBox.ItemIndex = std::max(0, fcListBox_->currentIndex());
  analysis_.AnalyteListBox.ItemIndex = std::max(0, analyteListBox_->currentIndex());
  delvorin::SelectorChange(analysis_);
}

void TMainForm::WebButtonClick() {
  QDesktopServices::openUrl(QUrl(kVersionPage));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // An edit of any box or table enables saving the method; the handlers say so in the
  // analysis, and the button follows once the key or the click is done.
  if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)
    SyncSaveButton();
  // The window sees its keys (window_keys.h) before any of its controls (an edit box would
  // take Ctrl+Z for itself otherwise).
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const char* name = widget && widget->window() == this ? WindowKeyAction(*key) : nullptr;
    if (name) {
      // Undo and Redo act even before the idle time has enabled their buttons.
      const std::string_view action = name;
      if (event->type() == QEvent::KeyPress) {
        if (Action(name)->isEnabled())
          Action(name)->trigger();
        else if (action == "UndoButton")
          undo_->UndoButtonClick();
        else if (action == "RedoButton")
          undo_->RedoButtonClick();
      }
      event->accept();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A changed analysis asks whether to save it; one that a file holds as it is asks only
  // whether to leave.
  const bool leave = AnalysisChanged() ? SaveChangesFirst("closing", "Close")
                                       : host_->Ask("Exit Delvorin?", "Close");
  if (!leave) {
    event->ignore();
    return;
  }
  event->accept();
  CloseHelpBrowser();
}

}  // namespace delvorin
