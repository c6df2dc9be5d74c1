// What the solvent stage and the Dmso page's handlers share.
#pragma once

namespace delvorin {

class Analysis;
struct Standard;

inline constexpr const char* kDmsoCaption = "DMSO Error";
inline constexpr const char* kNotEnoughStandardsMessage =
    "Not enough dmso standards found\nCheck concentration entries on Data page";
inline constexpr const char* kNoReferenceMessage = "You must first select a reference flow cell";

// The correction off without running anything: switch off, "None" chosen, the file box
// greyed, slot 6 and later freed.
void SolventCorrectionOff(Analysis& a);
// "File" without standards in memory: reads the file named in the standards-file box.
// False (the user told why) when there is no such file or it gave no standards.
bool ReadStandardsOfFileBox(Analysis& a);
// Some sample flow cell (not the reference) has at least three solvent standards in slot k.
bool HasEnoughStandards(Analysis& a, int k, int reference);
// Whether a standard goes into its flow cell's calibration (not rejected, not excluded).
bool StandardUsed(const Analysis& a, const Standard& s);

}  // namespace delvorin
