// The Print tool button: the print options dialog, then the report on the chosen printer
// (or a PDF file the user names).
#pragma once

class QWidget;

namespace delvorin {

class Analysis;
class TPrintPropDialog;

// Nothing is printed when the dialog or the file dialog is cancelled.
void PrintReport(QWidget* parent, Analysis& a, TPrintPropDialog& dialog);

}  // namespace delvorin
