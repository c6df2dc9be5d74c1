// What the Print button does to its dialog around showing it: the enabled states and the
// experiment lines that carry the run temperature and flow rate are prepared before it
// shows, and those two values are read back from the lines once "Print" is pressed.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

class Analysis;
struct PrintOptions;

// The experiment's free text split into lines ("\n" between them, a "\r" before it dropped).
std::vector<std::string> ExperimentLines(const std::string& text);

// "Temp: " with the temperature in fixed notation with two decimals, rounded to four
// significant digits first; "Flow rate: " with the flow rate with one decimal.
std::string TemperatureLine(double celsius);
std::string FlowRateLine(double rate);

// Prepares the dialog for a showing: the table checks enabled only when there is a fit of
// their kind, the solvent chart check only with the solvent correction on (else unchecked),
// and each line with "Temp:" or "Flow rate:" rewritten from the analysis. The dialog is
// then open.
void PreparePrintDialog(Analysis& a);

// The printer label: "Printer: Default" without a current printer.
void SetPrinterLabel(PrintOptions& options, const std::string& printerName);

// "Result page" was clicked: "Independent scale" is usable exactly while it is checked.
void PrintGraphCheckClick(Analysis& a);

// "Print" was pressed: the run temperature from the last line with "Temp:" (the number
// after its first ":", 20 when there is none) and the flow rate from the last line with
// "Flow rate:" (0 when there is none). Lines without either leave the values alone.
void ReadExperimentValues(Analysis& a);

// "Print" was pressed on the dialog as it stands: prepared first unless it is open (a
// script set its controls), then closed, and the experiment's values read back.
void AcceptPrintDialog(Analysis& a);

// Whether the report has a text part (method details, the results summary or a result
// table).
bool HasTextSections(const PrintOptions& options);

}  // namespace delvorin
