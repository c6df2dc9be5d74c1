// What the solvent stage and the Dmso page's handlers share.
#pragma once

namespace delvorin {

class Analysis;

inline constexpr const char* kDmsoCaption = "DMSO Error";
inline constexpr const char* kNotEnoughStandardsMessage =
    "Not enough dmso standards found\nCheck concentration entries on Data page";
inline constexpr const char* kNoReferenceMessage = "You must first select a reference flow cell";
inline constexpr const char* kStandardsFileUnavailableMessage =
    "Reading solvent standards from a method file is not available in this version.\n"
    "The DMSO function has been turned off.";

// The correction off without running anything: switch off, "None" chosen, the file box
// greyed, slot 6 and later freed.
void SolventCorrectionOff(Analysis& a);
// "File" chosen (or a standards file named) while standards files cannot be read: says so
// and turns the correction off.
void StandardsFileUnavailable(Analysis& a);
// Some sample flow cell (not the reference) has at least three solvent standards in slot k.
bool HasEnoughStandards(Analysis& a, int k, int reference);

}  // namespace delvorin
