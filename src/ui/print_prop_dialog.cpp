/*
 * Builds the print dialog's three tabs and keeps its widgets in step with the analysis's print
 * options. Refresh copies each option's checked and enabled state into the widgets, and Store
 * copies the widgets' state back. Opening through Execute or ShowFilled first runs
 * PreparePrintDialog on the analysis, then updates the printer label and refreshes. The chosen
 * printer sets the QPrinter to PDF output or to a named native printer. The Result page check
 * stores, lets the print rules adjust the options, and refreshes.
 */
#include "ui/print_prop_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/analysis.h"
#include "core/report/print_dialog_rules.h"

namespace delvorin {

namespace {

// Takes both the checked and the enabled state from the option's model.
void Mirror(QCheckBox* box, const CheckBox& model) {
  box->setChecked(model.Checked);
  box->setEnabled(model.Enabled);
}

}  // namespace

TPrintPropDialog::TPrintPropDialog(Analysis& analysis, QWidget* parent)
    : QDialog(parent),
      a_(analysis),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName("PrintPropDialog");
  setWindowTitle("Print");
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("PrintTabs");
  tabs_->addTab(SectionsTab(), "Sections");
  tabs_->addTab(PrinterTab(), "Printer");
  tabs_->addTab(ExperimentTab(), "Experiment");
  layout->addWidget(tabs_);
  auto* buttons = new QDialogButtonBox(this);
  okButton_ = buttons->addButton("Print", QDialogButtonBox::AcceptRole);
  okButton_->setObjectName("OKBtn");
  okButton_->setDefault(true);
  QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  cancel->setObjectName("CancelBtn");
  connect(buttons, &QDialogButtonBox::accepted, this, &TPrintPropDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TPrintPropDialog::reject);
  layout->addWidget(buttons);
}

TPrintPropDialog::~TPrintPropDialog() = default;

// The box starts without a parent and is reparented by the layout it is added to.
QCheckBox* TPrintPropDialog::Check(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

QWidget* TPrintPropDialog::SectionsTab() {
  auto* page = new QWidget;
  page->setObjectName("SectionsTab");
  auto* layout = new QHBoxLayout(page);
  auto* data = new QGroupBox("Data");
  auto* dataLayout = new QVBoxLayout(data);
  methodDetails_ = Check("MethodDetailsCheck", "Method details");
  affinityTable_ = Check("AffinityTableCheck", "Affinity table");
  kineticsTable_ = Check("KineticsTableCheck", "Kinetics table");
  summary_ = Check("SummaryCheck", "Results summary");
  replicates_ = Check("ReplicatesCheck", "Replicates");
  for (QCheckBox* box : {methodDetails_, affinityTable_, kineticsTable_, summary_, replicates_})
    dataLayout->addWidget(box);
  dataLayout->addStretch();
  auto* graphs = new QGroupBox("Graphs");
  auto* graphLayout = new QVBoxLayout(graphs);
  printGraph_ = Check("PrintGraphCheck", "Result page");
  scale_ = Check("ScaleCheck", "Independent scale");
  dmsoGraph_ = Check("DMSOGraphCheck", "DMSO standard curve");
  graphLayout->addWidget(printGraph_);
  graphLayout->addWidget(scale_);
  graphLayout->addWidget(dmsoGraph_);
  graphLayout->addStretch();
  // A user click first stores every widget, so PrintGraphCheckClick sees their current state, and
  // Refresh then shows whatever the rule changed.
  connect(printGraph_, &QCheckBox::clicked, this, [this] {
    if (refreshing_) return;
    Store();
    PrintGraphCheckClick(a_);
    Refresh();
  });
  layout->addWidget(data);
  layout->addWidget(graphs);
  return page;
}

QWidget* TPrintPropDialog::PrinterTab() {
  auto* page = new QWidget;
  page->setObjectName("PrinterTab");
  auto* layout = new QVBoxLayout(page);
  auto* options = new QGroupBox("Options");
  auto* grid = new QVBoxLayout(options);
  printers_ = new QComboBox;
  printers_->setObjectName("PrinterBox");
  for (const QString& name : QPrinterInfo::availablePrinterNames()) printers_->addItem(name);
  // The PDF entry always comes last, after the system's printers.
  printers_->addItem(kPrintToPdf);
  // The system's current printer is chosen at first; without one, the PDF file.
  const int standard = printers_->findText(QPrinterInfo::defaultPrinterName());
  printers_->setCurrentIndex(standard >= 0 && !QPrinterInfo::defaultPrinterName().isEmpty()
                                 ? standard
                                 : printers_->count() - 1);
  printerLabel_ = new QLabel("Printer:");
  printerLabel_->setObjectName("PrinterLabel");
  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(printerLabel_, 1);
  auto* setup = new QPushButton("Setup...");
  setup->setObjectName("SetupButton");
  connect(setup, &QPushButton::clicked, this, &TPrintPropDialog::SetupButtonClick);
  printerRow->addWidget(setup);
  grid->addLayout(printerRow);
  grid->addWidget(printers_);
  color_ = Check("ColorCheck", "Use color");
  grid->addWidget(color_);
  auto* scaleRow = new QHBoxLayout;
  scale100_ = new QRadioButton("100%");
  scale100_->setObjectName("Scale100Button");
  scale80_ = new QRadioButton("80%");
  scale80_->setObjectName("Scale80Button");
  scaleRow->addWidget(scale100_);
  scaleRow->addWidget(scale80_);
  scaleRow->addStretch();
  grid->addLayout(scaleRow);
  pageName_ = Check("PageNameCheck", "Name on each page");
  pageNumber_ = Check("PageNumberCheck", "Page numbers");
  grid->addWidget(pageName_);
  grid->addWidget(pageNumber_);
  layout->addWidget(options);
  layout->addStretch();
  // The signal is connected after the initial setCurrentIndex, so the explicit PrinterChosen call
  // below sets up the printer for the first entry.
  connect(printers_, &QComboBox::currentIndexChanged, this, &TPrintPropDialog::PrinterChosen);
  PrinterChosen();
  return page;
}

QWidget* TPrintPropDialog::ExperimentTab() {
  experiment_ = new QPlainTextEdit;
  experiment_->setObjectName("ExperimentText");
  return experiment_;
}

bool TPrintPropDialog::ToPdf() const {
  return printers_->currentText() == kPrintToPdf;
}

void TPrintPropDialog::PrinterChosen() {
  if (ToPdf()) {
    // Choosing PDF changes only the output format and leaves the printer's name as it was.
    printer_->setOutputFormat(QPrinter::PdfFormat);
  } else {
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(printers_->currentText());
  }
  ShowPrinterLabel();
}

void TPrintPropDialog::ShowPrinterLabel() {
  // SetPrinterLabel writes the label text into the print options, so a later Refresh shows the
  // same text.
  SetPrinterLabel(a_.Page.Print,
                  ToPdf() ? std::string(kPrintToPdf) : printer_->printerName().toStdString());
  printerLabel_->setText(QString::fromStdString(a_.Page.Print.PrinterLabel));
}

void TPrintPropDialog::SetupButtonClick() {
  QPageSetupDialog setup(printer_.get(), this);
  // The setup dialog edits the printer directly. Its result is not checked, and the label is
  // redrawn either way.
  setup.exec();
  ShowPrinterLabel();
}

void TPrintPropDialog::Refresh() {
  // refreshing_ stays set while the widgets are written, so the Result page handler ignores these
  // changes.
  refreshing_ = true;
  const PrintOptions& o = a_.Page.Print;
  Mirror(methodDetails_, o.MethodDetailsCheck);
  Mirror(affinityTable_, o.AffinityTableCheck);
  Mirror(kineticsTable_, o.KineticsTableCheck);
  Mirror(summary_, o.SummaryCheck);
  Mirror(replicates_, o.ReplicatesCheck);
  Mirror(printGraph_, o.PrintGraphCheck);
  Mirror(scale_, o.ScaleCheck);
  Mirror(dmsoGraph_, o.DMSOGraphCheck);
  Mirror(color_, o.ColorCheck);
  Mirror(pageName_, o.PageNameCheck);
  Mirror(pageNumber_, o.PageNumberCheck);
  scale100_->setChecked(o.Scale100Button.Checked);
  scale80_->setChecked(o.Scale80Button.Checked);
  // The experiment text is rewritten only when it differs, so an unchanged text keeps its cursor
  // and undo history.
  if (experiment_->toPlainText().toStdString() != o.ExperimentText.Text)
    experiment_->setPlainText(QString::fromStdString(o.ExperimentText.Text));
  printerLabel_->setText(QString::fromStdString(o.PrinterLabel));
  refreshing_ = false;
}

void TPrintPropDialog::Store() {
  PrintOptions& o = a_.Page.Print;
  // Enabled states are not written back; they come from the rules only, through Refresh.
  o.MethodDetailsCheck.Checked = methodDetails_->isChecked();
  o.AffinityTableCheck.Checked = affinityTable_->isChecked();
  o.KineticsTableCheck.Checked = kineticsTable_->isChecked();
  o.SummaryCheck.Checked = summary_->isChecked();
  o.ReplicatesCheck.Checked = replicates_->isChecked();
  o.PrintGraphCheck.Checked = printGraph_->isChecked();
  o.ScaleCheck.Checked = scale_->isChecked();
  o.DMSOGraphCheck.Checked = dmsoGraph_->isChecked();
  o.ColorCheck.Checked = color_->isChecked();
  o.Scale100Button.Checked = scale100_->isChecked();
  o.Scale80Button.Checked = scale80_->isChecked();
  o.PageNameCheck.Checked = pageName_->isChecked();
  o.PageNumberCheck.Checked = pageNumber_->isChecked();
  o.ExperimentText.Text = experiment_->toPlainText().toStdString();
}

void TPrintPropDialog::ShowFilled() {
  // Shows the dialog modeless and returns at once; the options are stored only when accept runs.
  PreparePrintDialog(a_);
  ShowPrinterLabel();
  Refresh();
  show();
}

bool TPrintPropDialog::Execute() {
  PreparePrintDialog(a_);
  ShowPrinterLabel();
  Refresh();
  const bool printed = exec() == QDialog::Accepted;
  if (!printed) Store();  // the dialog keeps what was set, as it lives on
  // Open is cleared whether or not the dialog printed.
  a_.Page.Print.Open = false;
  return printed;
}

void TPrintPropDialog::accept() {
  // Store runs before QDialog::accept, so the options hold the final widget state by the time exec
  // returns Accepted.
  Store();
  QDialog::accept();
}

}  // namespace delvorin
