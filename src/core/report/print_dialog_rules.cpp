/*
 * Prepares the print dialog before it shows and reads the run temperature and flow rate back once
 * Print is pressed. PreparePrintDialog sets the enabled states from the analysis, rewrites each
 * experiment line holding "Temp:" or "Flow rate:" from the analysis values, and marks the dialog
 * open. AcceptPrintDialog prepares only when the dialog is not already open, then closes it and
 * parses those same lines back through ReadExperimentValues. The Open flag is the state shared
 * between them: it keeps controls set after preparation from being prepared over again.
 */
#include "core/report/print_dialog_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/analysis.h"
#include "fit/number_text.h"

namespace delvorin {

namespace {

constexpr const char* kTempKey = "Temp:";
constexpr const char* kFlowKey = "Flow rate:";

bool Contains(const std::string& line, const char* key) {
  return line.find(key) != std::string::npos;
}

// A printf text with the window's decimal separator in place of the point.
std::string WithSeparator(std::string text) {
  // Every point is replaced, including the one in exponent form, so 12345.6 at a "," separator
  // prints as "1,235e+04".
  const char separator = LocaleDecimalSeparator();
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

// The number after the line's first ":".
double ValueAfterColon(const std::string& line, double defaultValue) {
  // Callers pass only lines holding "Temp:" or "Flow rate:", so a colon is found; for "Flow rate:
  // 3.5" the text parsed is " 3.5".
  const size_t colon = line.find(':');
  return ParseNumber(std::string_view(line).substr(colon + 1), defaultValue);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace

std::vector<std::string> ExperimentLines(const std::string& text) {
  std::vector<std::string> lines;
  // An empty text gives no lines, while "\n" gives two empty ones, so joining them again restores
  // the text.
  if (text.empty()) return lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    // With end at npos the length is npos, which takes the rest of the text.
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    // Dropping the "\r" means a text with CRLF endings comes back from JoinLines with "\n" only.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string TemperatureLine(double celsius) {
  // Four significant digits, then shown with two decimals (20 -> 20.00, 123.456 -> 123.50).
  char rounded[32];
  // The "%.3e" text keeps four significant digits and strtod reads them back, so 12345.6 becomes
  // 12350 and takes the exponent branch below.
  std::snprintf(rounded, sizeof rounded, "%.3e", celsius);
  const double value = std::strtod(rounded, nullptr);
  char text[64];
  if (std::fabs(value) >= 1e4)
    std::snprintf(text, sizeof text, "%.3e", value);
  else
    std::snprintf(text, sizeof text, "%.2f", value);
  return std::string("Temp: ") + WithSeparator(text);
}

std::string FlowRateLine(double rate) {
  return "Flow rate: " + FormatWithPattern(rate, "0.0");
}

void PreparePrintDialog(Analysis& a) {
  PrintOptions& o = a.Page.Print;
  o.AffinityTableCheck.Enabled = a.Page.Affinity.AnyFitOn();
  o.KineticsTableCheck.Enabled = a.Page.Kinetics.AnyModel();
  o.ReplicatesCheck.Enabled = a.Page.Kinetics.AnyModel() || a.Page.Affinity.AnyFitOn();
  o.DMSOGraphCheck.Enabled = a.Switch.Solvent;
  // A check that is disabled for a run without solvent correction is also cleared, so it cannot
  // stay ticked from an earlier showing.
  if (!a.Switch.Solvent) o.DMSOGraphCheck.Checked = false;
  o.ScaleCheck.Enabled = o.PrintGraphCheck.Checked;
  std::vector<std::string> lines = ExperimentLines(o.ExperimentText.Text);
  for (std::string& line : lines) {
    // The temperature key is tested first, so a line holding both keys is rewritten as a
    // temperature line.
    if (Contains(line, kTempKey))
      line = TemperatureLine(a.Temperature);
    else if (Contains(line, kFlowKey))
      line = FlowRateLine(a.FlowRate);
  }
  o.ExperimentText.Text = JoinLines(lines);
  o.Open = true;
}

void SetPrinterLabel(PrintOptions& options, const std::string& printerName) {
  options.PrinterLabel = "Printer: " + (printerName.empty() ? std::string("Default") : printerName);
}

void PrintGraphCheckClick(Analysis& a) {
  PrintOptions& o = a.Page.Print;
  o.ScaleCheck.Enabled = o.PrintGraphCheck.Checked;
}

void ReadExperimentValues(Analysis& a) {
  for (const std::string& line : ExperimentLines(a.Page.Print.ExperimentText.Text)) {
    if (Contains(line, kTempKey))
      a.Temperature = ValueAfterColon(line, 20.0);
    else if (Contains(line, kFlowKey))
      a.FlowRate = ValueAfterColon(line, 0.0);
  }
}

void AcceptPrintDialog(Analysis& a) {
  // Preparing first rewrites the lines from the current values, so what is read back is those
  // values as formatted, such as 25.1234 as "Temp: 25.12".
  if (!a.Page.Print.Open) PreparePrintDialog(a);
  a.Page.Print.Open = false;
  ReadExperimentValues(a);
}

bool HasTextSections(const PrintOptions& o) {
  return o.MethodDetailsCheck.Checked || o.AffinityTableCheck.Checked ||
         o.KineticsTableCheck.Checked || o.ReplicatesCheck.Checked || o.SummaryCheck.Checked;
}

}  // namespace delvorin
