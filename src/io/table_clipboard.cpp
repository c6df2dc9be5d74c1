#include "io/table_clipboard.h"

#include <algorithm>

#include "core/analysis.h"
#include "core/cell_table.h"
#include "core/load_services.h"

namespace delvorin {

namespace {

// The cell as it reads outside the grid: without its first "^" (subscript), first "@" and
// first "#" (the grid's display markers).
std::string WithoutMarkers(const std::string& text) {
  std::string out = text;
  for (const char marker : {'^', '@', '#'}) {
    const size_t at = out.find(marker);
    if (at != std::string::npos) out.erase(at, 1);
  }
  return out;
}

std::string TableText(const CellTable& table, bool withoutSd) {
  std::string out;
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int col = 0; col < table.ColCount(); ++col) {
      if (col > 0) out += '\t';
      // The owner may have more to say than the cell shows (a value and its interval).
      const bool body = !CellTable::IsHeader(col, row);
      const std::string fuller = body && table.CopyText ? table.CopyText(col, row) : "";
      std::string plain = WithoutMarkers(fuller.empty() ? table.Text(col, row) : fuller);
      if (body && !plain.empty() && plain[0] == '!') plain.erase(0, 1);  // the grey mark
      out += withoutSd && !CellTable::IsHeader(col, row) ? TextWithoutSd(plain) : plain;
    }
    out += '\n';
  }
  return out;
}

// After a paste the edited flag is set, as after typing into the table.
void MarkEdited(Analysis& a) {
  a.SchemeEdited = true;
  a.Tools.SaveMethodEnabled = true;
}

}  // namespace

std::string CopyTableText(const CellTable& table) {
  return TableText(table, false);
}

std::string CopyNoSdText(const CellTable& table) {
  return TableText(table, true);
}

int PasteTableText(CellTable& table, std::string_view text) {
  // The last column holds a row's colour; the title row and column are the table's own.
  const int lastCol = table.ColCount() - 1;
  int col = 0;
  int row = 0;
  int written = 0;
  std::string cell;
  auto store = [&] {
    if (row >= 1 && row < table.RowCount() && col >= 1 && col < lastCol) {
      table.SetText(col, row, cell);
      ++written;
    }
    cell.clear();
  };
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\t') {
      store();
      ++col;
    } else if (ch == '\n') {
      store();
      col = 0;
      ++row;
    } else if (byte >= 0x20 && byte != 0x7f) {
      cell += ch;
    }
  }
  // The text's last cell, when no tab or line feed ends it.
  if (!text.empty() && text.back() != '\t' && text.back() != '\n') store();
  return written;
}

int PasteCompoundTable(Analysis& a, std::string_view text) {
  const int written = PasteTableText(a.Page.Compound.CompoundGrid, text);
  // The selector lists the names anew and keeps its place.
  const int chosen = a.AnalyteListBox.ItemIndex;
  RefillAnalyteList(a);
  a.AnalyteListBox.ItemIndex =
      std::clamp(chosen, 0, static_cast<int>(a.AnalyteListBox.Items.size()) - 1);
  MarkEdited(a);
  a.host().ControlsChanged();
  return written;
}

int PasteLigandTable(Analysis& a, std::string_view text) {
  const int written = PasteTableText(a.Page.Compound.LigandGrid, text);
  if (written > 0) MarkEdited(a);
  a.host().ControlsChanged();
  return written;
}

}  // namespace delvorin
