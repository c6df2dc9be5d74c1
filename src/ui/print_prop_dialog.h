// TPrintPropDialog, "Print": the report's sections ("Sections"), the printer and the page
// options ("Printer"), and the experiment's free lines ("Experiment"). The widgets mirror
// the print options of the analysis (Pages::Print) both ways. Besides the system's
// printers the printer list offers "Print to PDF file"; Setup... opens the page set-up of
// the chosen printer.
#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace delvorin {

class Analysis;

inline constexpr const char* kPrintToPdf = "Print to PDF file";

class TPrintPropDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit TPrintPropDialog(Analysis& analysis, QWidget* parent = nullptr);
  ~TPrintPropDialog() override;

  // Prepares the options as the Print button does, fills the widgets and shows the dialog;
  // true when "Print" was pressed (the options then hold the widgets' state).
  bool Execute();
  // Prepares, fills and shows the dialog without waiting (for a picture of it).
  void ShowFilled();
  // The widgets from the options (no handler runs).
  void Refresh();

  // The printer the report goes to, set up as chosen (its output file is not yet asked for
  // when printing to PDF).
  QPrinter& Printer() { return *printer_; }
  bool ToPdf() const;

  QTabWidget* Tabs() const { return tabs_; }
  QPushButton* OkButton() const { return okButton_; }

 public slots:
  void accept() override;

 private:
  QWidget* SectionsTab();
  QWidget* PrinterTab();
  QWidget* ExperimentTab();
  QCheckBox* Check(const char* name, const QString& caption);
  void Store();
  void PrinterChosen();
  void SetupButtonClick();
  void ShowPrinterLabel();

  Analysis& a_;
  std::unique_ptr<QPrinter> printer_;
  QTabWidget* tabs_ = nullptr;
  QCheckBox* methodDetails_ = nullptr;
  QCheckBox* affinityTable_ = nullptr;
  QCheckBox* kineticsTable_ = nullptr;
  QCheckBox* summary_ = nullptr;
  QCheckBox* replicates_ = nullptr;
  QCheckBox* printGraph_ = nullptr;
  QCheckBox* scale_ = nullptr;
  QCheckBox* dmsoGraph_ = nullptr;
  QComboBox* printers_ = nullptr;
  QLabel* printerLabel_ = nullptr;
  QCheckBox* color_ = nullptr;
  QRadioButton* scale100_ = nullptr;
  QRadioButton* scale80_ = nullptr;
  QCheckBox* pageName_ = nullptr;
  QCheckBox* pageNumber_ = nullptr;
  QPlainTextEdit* experiment_ = nullptr;
  QPushButton* okButton_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace delvorin
