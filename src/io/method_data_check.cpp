// "File size:" and "File checksum:", written under the "Data file:" line: what the named
// file held when the method was saved. A method read with its data from that file compares
// them with the file now loaded, and tells the user when it is another one: fits stored in
// the method were then made on other data.
#include <string>

#include "core/analysis.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "io/data_file_stamp.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

void WriteDataCheckLines(std::string& out, const Analysis& a) {
  // Data saved inside the method are their own check; only a named file needs one.
  if (!a.DataLoaded || a.Save.SaveAssociatedData || !a.DataStamp.Known) return;
  AppendF(out, "File size: %s\n", StampSizeText(a.DataStamp).c_str());
  AppendF(out, "File checksum: %s\n", StampChecksumText(a.DataStamp).c_str());
}

void ReadFileSizeKey(MethodReadState& s, std::string_view line, std::string_view v) {
  s.namedSizeRead = ReadStampSize(v, s.namedStamp.Size);
  if (!s.namedSizeRead) s.Problem(line, "no file size");
}

void ReadFileChecksumKey(MethodReadState& s, std::string_view line, std::string_view v) {
  s.namedChecksumRead = ReadStampChecksum(v, s.namedStamp.Checksum);
  if (!s.namedChecksumRead) s.Problem(line, "no checksum");
}

void CheckNamedDataFile(MethodReadState& s) {
  Analysis& a = s.a;
  if (!s.dataLoaded || !s.namedSizeRead || !s.namedChecksumRead || !a.DataStamp.Known) return;
  if (a.DataStamp.Size == s.namedStamp.Size && a.DataStamp.Checksum == s.namedStamp.Checksum)
    return;
  bool fits = false;
  for (const KineticsCellSettings& cell : a.Page.Kinetics.Cell)
    fits = fits || cell.FitDone || cell.HasFittedInput;
  std::string text = "The data file\n" + a.DataFilePath +
                     "\nis not the file this method was saved with: its size or checksum "
                     "differs.";
  if (fits) {
    text += "\nThe kinetic fits stored in the method were made on other data: fit again.";
    MarkFitsOfOtherData(a);
    a.Page.Kinetics.KeepFitDone = false;
  }
  a.host().Message(text, "Load Method", Icon::Warning);
}

}  // namespace delvorin
