// Solvent standards imported from another method file for the Dmso page's "File" choice.
#include <charconv>
#include <optional>
#include <string>

#include "core/analysis.h"
#include "core/stages/reference.h"
#include "core/stages/solvent.h"
#include "io/method_file.h"
#include "io/method_standards_block.h"
#include "io/method_text.h"
#include "io/text_file.h"
#include "io/text_scan.h"

namespace delvorin {

namespace {

// What a standards file says about its standards.
struct StandardsFileContent {
  int reference = 0;  // the flow cell its reference subtraction used (0 none)
  bool windowRead = false;
  std::string start;
  std::string stop;
  int fitOrder = 0;  // 0 when the file has no "DMSO:" line
  bool standardsRead = false;
  StandardsBlock standards;
};

bool Begins(std::string_view line, std::string_view key) {
  return line.substr(0, key.size()) == key;
}

// The settings lines up to the standards. A "DMSOSource:" line names the file the file's
// own standards came from: it is no window (its "DMSO:" line holds the window those
// standards and samples were averaged over). A "Source:" line names the file's data, which
// is no standards file, so the standards-file box keeps the name of the file read here.
StandardsFileContent ReadContent(Analysis& a, MethodText& text) {
  StandardsFileContent content;
  MethodReadState s{.a = a, .text = text};
  std::string_view line;
  if (text.NextLine(line)) s.version = MethodVersionOf(line);
  text.NextLine(line);
  while (!content.standardsRead && text.NextLine(line)) {
    if (line.find(':') == std::string_view::npos) continue;
    const std::string_view v = MethodValue(line);
    if (Begins(line, "Refe")) {
      int n = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      content.reference = ec == std::errc() ? n : 0;
    } else if (Begins(line, "DMSOSource")) {
      continue;
    } else if (Begins(line, "DMSO")) {
      std::string_view start;
      std::string_view rest;
      std::string_view stop;
      std::string_view type;
      if (!SplitFields(v, s.version, start, rest) || !SplitFields(rest, s.version, stop, type))
        continue;
      content.windowRead = true;
      content.start = std::string(start);
      content.stop = std::string(stop);
      content.fitOrder = !type.empty() && type[0] == 'l' ? 1 : 2;
    } else if (Begins(line, "Stan")) {
      content.standardsRead = ReadStandardsBlock(s, line, v, content.standards);
    }
  }
  return content;
}

bool Refuse(Analysis& a, const char* message) {
  a.host().Message(message, kLoadStandardsCaption, Icon::Warning);
  return false;
}

}  // namespace

bool ReadStandardsFile(Analysis& a, const std::string& path) {
  const std::optional<std::string> bytes = ReadTextFile(path, textscan::kMaxTextBytes);
  if (!bytes) return Refuse(a, kStandardsFileOpenFailure);
  const int reference = CheckedReferenceFlowCell(a);
  MethodText text(MethodTextPart(*bytes));
  StandardsFileContent content = ReadContent(a, text);
  if (!content.standardsRead || content.standards.Empty()) return Refuse(a, kNoStandardsInFile);
  if (content.reference == 0 || content.reference != reference)
    return Refuse(a, kWrongReferenceInFile);
  // Only a file that gave its standards replaces those in use.
  SolventStandards& st = a.Standards;
  st.Lists = std::move(content.standards.Lists);
  st.Calibration.fill(std::nullopt);
  st.PairsUsed.fill(0);
  if (content.fitOrder != 0) st.FitOrder = content.fitOrder;
  if (content.windowRead) {
    // The samples are averaged over the window the file's standards were averaged over.
    a.Page.Dmso.StartDMSOBox.Text = content.start;
    a.Page.Dmso.StopDMSOBox.Text = content.stop;
    a.WindowSetByUser[StageSolvent] = true;
  }
  return true;
}

}  // namespace delvorin
