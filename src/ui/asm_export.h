// The window's "Save as Allotrope JSON…": the analysis as one ASM document (io/asm_document.h)
// into a file the user chooses.
#pragma once

#include <string>

class QWidget;

namespace delvorin {

class Analysis;

// Asks for a file (starting in the Result page's export folder) and writes the document.
void SaveAsmButtonClick(QWidget* parent, Analysis& a);

// What the button does once the file is chosen: the folder remembered, the document written.
// A document that cannot be written is reported (caption "Save Error") and false returned.
bool WriteAsmDocument(Analysis& a, const std::string& path);

}  // namespace delvorin
