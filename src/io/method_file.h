// The method file: every setting of an analysis, its fit set-up and results, and
// optionally its curves, in a plain text file (extension dlv) that the Load button reads
// back. The same file type carries solvent standards that the Dmso page can import.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace delvorin {

class Analysis;
class CurveStore;

inline constexpr const char* kMethodHeader = "Delvorin 2.00 Method File";
inline constexpr const char* kMethodOpenFailure = "Method file open failure";
inline constexpr const char* kFileLoadError = "File Load Error";

// The text part of the method file for the analysis as it stands: the header, the saving
// time savedAt ("time  date"), every setting line and, with the associated data saved, the
// "Input data:" section or the line "Input bin 1:" that the binary block follows. Writing
// never changes the analysis. methodPath: where the file goes; the data file is named
// relative to it (and absolute besides when it lies outside the method's folder). Empty:
// the data file is named as it was loaded.
std::string MethodFileText(const Analysis& a, std::string_view savedAt,
                           std::string_view methodPath = {});

// The binary block that follows "Input bin 1:": the end-of-text byte 0x1A, the curve count
// and capacity, then per loaded curve its point count, flow cell, injection, X, Y and
// point flags (little-endian 32-bit integers and 64-bit reals).
std::string EmbeddedBinaryBlock(const CurveStore& store);
// The same bytes appended to out, and their number.
void AppendEmbeddedBinaryBlock(const CurveStore& store, std::string& out);
size_t EmbeddedBinaryBlockSize(const CurveStore& store);
// The same bytes in pieces, in order, to take: the end-of-text byte with the counts, then
// one piece per curve (a piece lives only during the call).
void EmbeddedBinaryPieces(const CurveStore& store,
                          const std::function<void(std::string_view)>& take);

// The whole file as SaveMethodFile writes it: MethodFileText, and after its "Input bin 1:"
// line, when it ends with one, the binary block of the loaded curves.
std::string MethodFileBytes(const Analysis& a, std::string_view savedAt,
                            std::string_view methodPath = {});

// Writes the method file at path with the analysis' save options (a.Save): the whole
// file is written beside path and renamed over it only once complete, so a failed save
// leaves an earlier file untouched. Tells the user on failure. True when saved.
// A file at path that is not a method file (the data just loaded, say) is never replaced;
// a read-only one only when the user says so (or a.Save.ReplaceReadOnly is set).
bool SaveMethodFile(Analysis& a, const std::string& path);

// Reads a method file into the analysis, which the loader has just reset. With "Load
// associated data" (a.Load.LoadAssociatedData) the curves come from the file itself or
// from the data file it names. True once the file could be read.
bool ReadMethodFile(Analysis& a, const std::string& path);

// ReadMethodFile on the bytes of a file already read (path names it, for the binary block
// and for relative data-file names). The fuzz target reads through this.
bool ReadMethodBytes(Analysis& a, std::string_view bytes, const std::string& path);

// The curves of the binary block of the method file at path into StageRaw. True when read.
bool ReadEmbeddedBinary(Analysis& a, const std::string& path);

// Imports the solvent standards of another method file into the Dmso page's lists. True
// when the standards were taken.
bool ReadStandardsFile(Analysis& a, const std::string& path);

}  // namespace delvorin
