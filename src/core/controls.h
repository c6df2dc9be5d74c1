// Plain values of the page controls. The page models hold these; the window mirrors them
// and the method file writes and reads them.
#pragma once

#include <string>
#include <vector>

namespace delvorin {

struct EditBox {
  std::string Text;  // as typed; stages read it leniently with a default
  bool Enabled = true;
  bool Visible = true;
};

struct CheckBox {
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
};

struct RadioButton {
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
};

struct RadioGroup {
  int ItemIndex = 0;
  bool Enabled = true;
  bool Visible = true;
};

struct UpDown {
  int Position = 0;
  int Min = 0;
  int Max = 100;
  bool Enabled = true;
};

// A list of texts with one chosen entry (combo boxes, list boxes, tab sets).
struct ListBox {
  std::vector<std::string> Items;
  int ItemIndex = 0;
  bool Enabled = true;
};

}  // namespace delvorin
