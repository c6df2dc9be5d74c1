// The copy and paste items of the page tables' pop-up menus. The analyte, ligand and
// affinity tables copy and paste whole (titles included, "Copy no sd" without the
// uncertainties); the kinetics table copies and pastes its selection as the grid does.
#pragma once

#include <QMenu>
#include <functional>
#include <string>

namespace delvorin {

class CellTable;
class TDelvorinGrid;

// Adds "Copy table", "Copy no sd" and "Paste table" to menu. paste receives the
// clipboard's text; without it "Paste table" is disabled.
void AddTableCopyItems(QMenu& menu, const CellTable& table,
                       std::function<void(const std::string&)> paste);

// Adds "Copy", "Copy no sd" and "Paste" on the grid's selection; pasted follows a paste.
void AddSelectionCopyItems(QMenu& menu, TDelvorinGrid& grid, std::function<void()> pasted);

// The clipboard's text ("" when it holds none).
std::string ClipboardText();

}  // namespace delvorin
