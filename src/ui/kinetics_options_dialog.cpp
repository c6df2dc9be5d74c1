/*
 * Builds the Kinetics options dialog's widgets over the dialog's model and keeps the two in step.
 * Each widget handler writes its value into the model, or runs the model's click handler, and then
 * calls NoteChange. Refresh runs the stored refresher lambdas to copy the model back into the
 * widgets, with refreshing_ set so the handlers ignore the signals this raises. Changes are
 * gathered into undo steps by a zero-delay timer and recorded in history_. Execute and ShowFilled
 * fill the model, start the history and set the column widths before the first Refresh; OK checks
 * the links before applying, and both OK and Cancel close the model's options.
 */
#include "ui/kinetics_options_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/analysis.h"
#include "core/help_topics.h"
#include "core/kinetics/kinetics_options.h"
#include "core/kinetics/kinetics_page.h"
#include "core/kinetics/kinetics_steps_tab.h"
#include "fit/model_description.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/help_browser.h"
#include "ui/tool_icons.h"
#include "ui/window_keys.h"

namespace delvorin {

namespace {

// The narrowest "Curve" column of the Link tab ("200nM Analyte 1").
constexpr int kLeastLinkNameWidth = 100;

// Indexed by tab number in the constructor's loop, so each entry follows the tab order BeginTab,
// EndTab, BulkTab, LinkTab.
constexpr std::array<const char*, 4> kGridNames = {"BeginGrid", "EndGrid", "BulkGrid", "LinkGrid"};
constexpr std::array<const char*, 4> kTabNames = {"StartTab", "StopTab", "BaselineTab", "LinkTab"};
constexpr std::array<const char*, 4> kTabCaptions = {"Begin", "End", "Bulk RI", "Link"};

// The widgets' model is held by the analysis's page, not by the dialog.
KineticsOptionsDialog& Model(Analysis& a) {
  return a.Page.KineticsOptions;
}

// Any tab number other than the first three yields the Link table.
CellTable& GridTable(KineticsOptionsDialog& m, int tab) {
  switch (tab) {
    case BeginTab:
      return m.BeginGrid;
    case EndTab:
      return m.EndGrid;
    case BulkTab:
      return m.BulkGrid;
    default:
      return m.LinkGrid;
  }
}

bool IsLinkGrid(int tab) {
  return tab == LinkTab;
}

}  // namespace

// The grids are made first because TimesTab and BulkPage place them on their pages. Each page
// builder appends its refreshers, so refreshers_ runs in tab order.
TKinOptionsDlg::TKinOptionsDlg(Analysis& analysis, QWidget* parent)
    : QDialog(parent), analysis_(analysis) {
  setObjectName("KinOptionsDlg");
  setWindowTitle("Kinetics options");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  auto* bar = new QToolBar;
  bar->setObjectName("KinOptionsToolBar");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QAction* fix = bar->addAction("Fix");
  fix->setObjectName("FixButton");
  fix->setToolTip("Fix the selected values in the fit");
  QAction* flt = bar->addAction("Float");
  flt->setObjectName("FloatButton");
  flt->setToolTip("Let the selected values vary in the fit");
  bar->addSeparator();
  // The dialog's own history of the changes made in it since it was filled.
  undo_ = bar->addAction(ToolIcon(ToolPicture::Undo), "Undo");
  undo_->setObjectName("DialogUndoButton");
  redo_ = bar->addAction(ToolIcon(ToolPicture::Redo), "Redo");
  redo_->setObjectName("DialogRedoButton");
  AssignUndoKeys(*undo_, *redo_);
  connect(undo_, &QAction::triggered, this, [this] { Replay(true); });
  connect(redo_, &QAction::triggered, this, [this] { Replay(false); });
  // Sets the buttons from the history before any fill has started it.
  SyncUndoButtons();
  connect(fix, &QAction::triggered, this, [this] { Fix(true); });
  connect(flt, &QAction::triggered, this, [this] { Fix(false); });
  layout->addWidget(bar);

  tabs_ = new QTabWidget;
  tabs_->setObjectName("KinOptionsTabs");
  // Begin and End get their All/Separate panel above the grid, Bulk RI its jump choice, and Link
  // the grid alone.
  for (int tab = BeginTab; tab <= LinkTab; ++tab) {
    auto* grid = new TDelvorinGrid;
    grid->setObjectName(kGridNames[static_cast<size_t>(tab)]);
    grid->SetDefaultRowHeight(21);
    // The grid is given the model's table by address.
    grid->SetTable(&GridTable(Model(analysis_), tab));
    grids_[static_cast<size_t>(tab)] = grid;
    // Lets the dialog see each grid's Resize and Show events, so that eventFilter can refit its
    // name column.
    grid->installEventFilter(this);
    QWidget* page = nullptr;
    if (tab == BeginTab || tab == EndTab) {
      page = TimesTab(tab);
    } else if (tab == BulkTab) {
      page = BulkPage(grid);
    } else {
      page = new QWidget;
      auto* pageLayout = new QVBoxLayout(page);
      pageLayout->setContentsMargins(2, 2, 2, 2);
      pageLayout->addWidget(grid);
    }
    page->setObjectName(kTabNames[static_cast<size_t>(tab)]);
    tabs_->addTab(page, kTabCaptions[static_cast<size_t>(tab)]);
  }
  // Options and Steps come after the four grid tabs, so their tab indices are 4 and 5.
  QWidget* options = OptionsPage();
  options->setObjectName("OptionsTab");
  tabs_->addTab(options, "Options");
  QWidget* steps = StepsPage();
  steps->setObjectName("StepsTab");
  tabs_->addTab(steps, "Steps");
  // Refresh sets the current tab itself, so its change is not written back to the model; index is
  // -1 when no tab is current. The column fit is rerun because the newly current grid can now be
  // measured.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (refreshing_ || index < 0) return;
    Model(analysis_).ActiveTab = index;
    FitNameColumns();
  });
  layout->addWidget(tabs_, 1);

  auto* buttons = new QHBoxLayout;
  // The tables give no word for their colours: the legend does.
  auto* legend = new QLabel(
      "<span style=\"color:#ff0000\">Red</span>: fixed, kept at its value &nbsp; "
      "Black: free, fitted");
  legend->setObjectName("FixedFreeLegend");
  legend->setTextFormat(Qt::RichText);
  buttons->addWidget(legend);
  buttons->addStretch(1);
  okButton_ = new QPushButton("OK");
  okButton_->setObjectName("OkButton");
  // Enter in the dialog presses OK.
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton("Cancel");
  cancelButton_->setObjectName("CancelButton");
  auto* help = new QPushButton("&Help");
  help->setObjectName("HelpButton");
  ConnectHelpButton(help, this, std::string(kKinOptionsHelpTopic));
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  connect(okButton_, &QPushButton::clicked, this, &TKinOptionsDlg::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &TKinOptionsDlg::reject);
  // Wide enough for the Link tab's columns: the row constants of every model, four of them
  // in the width the dialog always had.
  const int extraLinks = std::max(0, static_cast<int>(RowConstantBlocks().size()) - 4);
  // For example, 6 row-constant blocks give extraLinks 2 and a width of 348 + 66 = 414; four or
  // fewer keep 348.
  resize(348 + 33 * extraLinks, 421);
}

// i is the slot in the two-element widget arrays: 0 for Begin, 1 for End.
QWidget* TKinOptionsDlg::TimesTab(int tab) {
  const bool begin = tab == BeginTab;
  const size_t i = begin ? 0 : 1;
  KineticsOptionsDialog& m = Model(analysis_);
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* panel = new QWidget;
  panel->setObjectName(begin ? "BeginPanel" : "EndPanel");
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 4, 2);
  allButtons_[i] = new QRadioButton("All");
  allButtons_[i]->setObjectName(begin ? "BeginAllButton" : "EndAllButton");
  // Not auto-exclusive: the model's click handlers decide which of All and Separate is checked,
  // and the refresher shows it.
  allButtons_[i]->setAutoExclusive(false);
  allBoxes_[i] = new QLineEdit;
  allBoxes_[i]->setObjectName(begin ? "BeginAllBox" : "EndAllBox");
  allBoxes_[i]->setFixedWidth(80);
  fitChecks_[i] = new QCheckBox("Fit");
  fitChecks_[i]->setObjectName(begin ? "FitStartCheck" : "FitStopCheck");
  separateButtons_[i] = new QRadioButton("Separate");
  separateButtons_[i]->setObjectName(begin ? "BeginSeparateButton" : "EndSeparateButton");
  separateButtons_[i]->setAutoExclusive(false);
  row->addWidget(allButtons_[i]);
  row->addWidget(allBoxes_[i]);
  row->addWidget(fitChecks_[i]);
  row->addSpacing(12);
  row->addWidget(separateButtons_[i]);
  row->addStretch(1);
  layout->addWidget(panel);
  // The grid built in the constructor goes under the panel and takes the spare height.
  layout->addWidget(grids_[static_cast<size_t>(tab)], 1);

  // The lambdas below keep these references, so each acts on the model's fields at the time it
  // runs.
  EditBox& box = begin ? m.BeginAllBox : m.EndAllBox;
  CheckBox& check = begin ? m.FitStartCheck : m.FitStopCheck;
  RadioButton& all = begin ? m.BeginAllButton : m.EndAllButton;
  connect(allButtons_[i], &QRadioButton::clicked, this, [this, tab] { TimesChoice(tab, true); });
  connect(separateButtons_[i], &QRadioButton::clicked, this,
          [this, tab] { TimesChoice(tab, false); });
  // textEdited comes only from typing, not from the refresher's setText.
  connect(allBoxes_[i], &QLineEdit::textEdited, this, [this, &box](const QString& text) {
    if (refreshing_) return;
    box.Text = text.toStdString();
    NoteChange();
  });
  connect(fitChecks_[i], &QCheckBox::clicked, this, [this, &check](bool on) {
    if (refreshing_) return;
    check.Checked = on;
    NoteChange();
  });
  const bool& gridEnabled = begin ? m.BeginGridEnabled : m.EndGridEnabled;
  // Both radio buttons follow the single all.Checked flag. The text is replaced only when it
  // differs, so setText does not move the cursor while the user types.
  refreshers_.push_back([this, i, tab, &box, &check, &all, &gridEnabled] {
    allButtons_[i]->setChecked(all.Checked);
    separateButtons_[i]->setChecked(!all.Checked);
    if (allBoxes_[i]->text().toStdString() != box.Text)
      allBoxes_[i]->setText(QString::fromStdString(box.Text));
    // "Separate" leaves the box read-only in the button-face colour.
    allBoxes_[i]->setReadOnly(!box.Enabled);
    allBoxes_[i]->setEnabled(box.Enabled);
    fitChecks_[i]->setChecked(check.Checked);
    fitChecks_[i]->setEnabled(check.Enabled);
    // The grid is enabled or disabled by the model's flag for this tab.
    grids_[static_cast<size_t>(tab)]->setEnabled(gridEnabled);
  });
  return page;
}

// Binds a fixed-width line edit to a string in the model: typing writes the string, and the
// refresher writes it back to the box only when they differ.
QLineEdit* TKinOptionsDlg::OptionBox(const char* name, std::string* text) {
  auto* box = new QLineEdit;
  box->setObjectName(name);
  box->setFixedWidth(90);
  connect(box, &QLineEdit::textEdited, this, [this, text](const QString& value) {
    if (refreshing_) return;
    *text = value.toStdString();
    NoteChange();
  });
  refreshers_.push_back([box, text] {
    if (box->text().toStdString() != *text) box->setText(QString::fromStdString(*text));
  });
  return box;
}

// Binds a check box to a flag in the model in both directions, in the same way as OptionBox.
QCheckBox* TKinOptionsDlg::OptionCheck(const char* name, const QString& caption, bool* checked) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  connect(box, &QCheckBox::clicked, this, [this, checked](bool on) {
    if (refreshing_) return;
    *checked = on;
    NoteChange();
  });
  refreshers_.push_back([box, checked] { box->setChecked(*checked); });
  return box;
}

QWidget* TKinOptionsDlg::OptionsPage() {
  KineticsOptionsDialog& m = Model(analysis_);
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  // Each row's box writes straight into the text of the matching model field.
  form->addRow("Rate upper limit", OptionBox("MaxRateBox", &m.MaxRateBox.Text));
  form->addRow("End chisq change", OptionBox("MaxChangeBox", &m.MaxChangeBox.Text));
  form->addRow("Max number iterations", OptionBox("MaxItersBox", &m.MaxItersBox.Text));
  form->addRow("Update display (cycles)", OptionBox("UpdateBox", &m.UpdateBox.Text));
  layout->addLayout(form);
  layout->addSpacing(8);
  layout->addWidget(
      OptionCheck("RestartKinCheck", "Restart if stalled", &m.RestartKinCheck.Checked));
  layout->addWidget(OptionCheck("NormalizeCheck", "Display as % Rmax", &m.NormalizeCheck.Checked));
  layout->addWidget(
      OptionCheck("ZeroConcKinCheck", "Show zero conc curves", &m.ZeroConcKinCheck.Checked));
  layout->addStretch(1);
  return page;
}

// The model's handler is run first, then Refresh shows its result on both buttons and the box, and
// the change is noted.
void TKinOptionsDlg::TimesChoice(int tab, bool all) {
  if (refreshing_) return;
  // The handlers check the one button and uncheck the other.
  if (tab == BeginTab)
    all ? BeginAllButtonClick(analysis_) : BeginSeparateButtonClick(analysis_);
  else
    all ? EndAllButtonClick(analysis_) : EndSeparateButtonClick(analysis_);
  Refresh();
  NoteChange();
}

// The grids are repainted after the model's fix or float, so the changed cells show.
void TKinOptionsDlg::Fix(bool fix) {
  KineticsOptionsFix(analysis_, fix);
  for (TDelvorinGrid* grid : grids_) grid->viewport()->update();
  NoteChange();
}

// The callbacks installed by StartHistory capture this, so they are cleared before the dialog goes
// while its tables stay.
TKinOptionsDlg::~TKinOptionsDlg() {
  KineticsOptionsDialog& m = Model(analysis_);
  for (int tab = BeginTab; tab <= LinkTab; ++tab) GridTable(m, tab).OnCellChange = nullptr;
  m.StepGrid.OnCellChange = nullptr;
  m.StepGrid.OnWordChange = nullptr;
}

// Installs the change callbacks each time the dialog is filled, and starts the history from the
// state just filled.
void TKinOptionsDlg::StartHistory() {
  KineticsOptionsDialog& m = Model(analysis_);
  for (int tab = BeginTab; tab <= LinkTab; ++tab)
    GridTable(m, tab).OnCellChange = [this](CellTable&, int, int, const std::string&,
                                            const std::string&) { NoteChange(); };
  // A typed step is read into the dialog's steps once written: the warning about guessed
  // concentrations goes as one is edited.
  m.StepGrid.OnCellChange = [this](CellTable&, int, int, const std::string&, const std::string&) {
    NoteChange();
  };
  // A word finished in the step grid is stored into the model's steps and shown at once. This is
  // skipped while Refresh itself writes the widgets.
  m.StepGrid.OnWordChange = [this](CellTable&) {
    if (refreshing_) return;
    StoreStepGrid(analysis_);
    Refresh();
  };
  // A note left from before the fill is dropped: its timer finds nothing pending, so it adds no
  // step.
  changePending_ = false;
  history_.Start(m);
  SyncUndoButtons();
}

// Several notes within one event give one timer and one history step. For example, typing into
// three selected cells calls this three times but commits once.
void TKinOptionsDlg::NoteChange() {
  if (changePending_) return;
  changePending_ = true;
  QTimer::singleShot(0, this, &TKinOptionsDlg::CommitChange);
}

void TKinOptionsDlg::CommitChange() {
  // Returns early when Replay or StartHistory has already taken care of the pending change.
  if (!changePending_) return;
  changePending_ = false;
  history_.Changed(Model(analysis_));
  SyncUndoButtons();
}

void TKinOptionsDlg::Replay(bool undo) {
  // A change not yet committed is recorded first, so Undo steps back from the latest state.
  CommitChange();
  KineticsOptionsDialog& m = Model(analysis_);
  if (undo)
    history_.Undo(m);
  else
    history_.Redo(m);
  Refresh();
  SyncUndoButtons();
}

void TKinOptionsDlg::SyncUndoButtons() {
  undo_->setEnabled(history_.CanUndo());
  redo_->setEnabled(history_.CanRedo());
}

// refreshing_ is held for the whole pass, so that the signals raised by the refreshers and by
// setCurrentIndex are ignored. stepGrid_ is made by StepsPage in the constructor.
void TKinOptionsDlg::Refresh() {
  refreshing_ = true;
  for (const auto& refresh : refreshers_) refresh();
  tabs_->setCurrentIndex(Model(analysis_).ActiveTab);
  FitNameColumns();
  for (TDelvorinGrid* grid : grids_) grid->viewport()->update();
  stepGrid_->viewport()->update();
  refreshing_ = false;
}

// Starting widths after a fill. A Link grid with 12 rows gets 133 for column 2, and 13 or more
// rows get 117. The Begin and End grids switch from 163 to 147 at 10 rows, Bulk at 13.
// FitNameColumn later resizes column 2 of any grid that is visible.
void TKinOptionsDlg::SetFilledWidths() {
  for (int tab = BeginTab; tab <= LinkTab; ++tab) {
    TDelvorinGrid* grid = grids_[static_cast<size_t>(tab)];
    const int rows = grid->Table().RowCount();
    grid->SetColWidth(0, 32);
    grid->SetColWidth(1, 32);
    if (IsLinkGrid(tab)) {
      grid->SetColWidth(2, rows < 13 ? 133 : 117);
      for (int col = 3; col < grid->Table().ColCount(); ++col) grid->SetColWidth(col, 32);
    } else {
      grid->SetColWidth(2, rows < (tab == BulkTab ? 13 : 10) ? 163 : 147);
      grid->SetColWidth(3, 100);
    }
  }
}

void TKinOptionsDlg::FitNameColumns() {
  for (TDelvorinGrid* grid : grids_) FitNameColumn(grid);
}

// For example, columns of 32, 32 and 100 beside column 2 give others = 1 + 33 + 33 + 101 = 168. A
// grid 400 wide with a frame of 1 has inside = 398, so with every row in view column 2 becomes
// 230.
void TKinOptionsDlg::FitNameColumn(TDelvorinGrid* grid) {
  // A grid on a tab not shown has no size of its own yet: it is fitted when it gets one.
  if (!grid->isVisible()) return;
  // The "Curve" column takes the width the other columns leave inside the frame, less a
  // scroll bar's width when not every row is in view.
  const CellTable& table = grid->Table();
  // The 1 and the +1 per column count the grid lines between the columns.
  int others = 1;
  for (int col = 0; col < table.ColCount(); ++col)
    if (col != 2) others += grid->ColWidth(col) + 1;
  const int inside = grid->width() - 2 * grid->frameWidth();
  // Each row takes its default height plus a 1-pixel line.
  const int rowsHeight = table.RowCount() * (grid->DefaultRowHeight() + 1);
  const bool allRowsShown = rowsHeight <= grid->height() - 2 * grid->frameWidth();
  const int scrollBar = allRowsShown ? 0 : grid->verticalScrollBar()->sizeHint().width();
  // With many link columns the names keep a readable width and the grid scrolls sideways.
  const int least = grid == grids_[static_cast<size_t>(LinkTab)] ? kLeastLinkNameWidth : 10;
  grid->SetColWidth(2, std::max(least, inside - others - scrollBar));
}

// Only the grids have this filter installed; every event is still passed on.
bool TKinOptionsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
    for (TDelvorinGrid* grid : grids_)
      if (watched == grid) FitNameColumn(grid);
  return QDialog::eventFilter(watched, event);
}

// The columns are fitted again after show(), because the grids have their real sizes only once
// they are shown.
void TKinOptionsDlg::ShowFilled() {
  FillKineticsOptions(analysis_);
  StartHistory();
  SetFilledWidths();
  Refresh();
  show();
  FitNameColumns();
}

bool TKinOptionsDlg::Execute() {
  FillKineticsOptions(analysis_);
  StartHistory();
  SetFilledWidths();
  Refresh();
  // The modal loop ends in accept or reject, which apply or discard the dialog.
  return exec() == QDialog::Accepted;
}

void TKinOptionsDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A resize of the dialog changes the width available to the name columns.
  FitNameColumns();
}

void TKinOptionsDlg::accept() {
  stepGrid_->ClearSelection();
  const std::string error = CheckKineticLinks(analysis_);
  // On a link error the dialog stays open and nothing is applied.
  if (!error.empty()) {
    analysis_.host().Message(error, "Link error", Icon::Warning);
    Refresh();  // the Link tab is the active one now
    return;
  }
  for (TDelvorinGrid* grid : grids_) grid->ClearSelection();
  // Applies the dialog, rebuilds the Kinetics page, then closes the model's options, in that
  // order, before the dialog closes.
  ApplyKineticsOptions(analysis_);
  KineticsPageShow(analysis_);
  CloseKineticsOptions(analysis_);
  QDialog::accept();
}

// Closes the model's options without applying anything from the dialog.
void TKinOptionsDlg::reject() {
  for (TDelvorinGrid* grid : grids_) grid->ClearSelection();
  CloseKineticsOptions(analysis_);
  QDialog::reject();
}

}  // namespace delvorin
