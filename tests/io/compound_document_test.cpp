// The compound document container on small documents built here: the streams of both
// kinds of chain, the directory walk, and every damaged shape refused with its own fault,
// without a hang or an allocation out of proportion to the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/compound_builder.h"
#include "io/compound_document.h"

namespace delvorin::testing {
namespace {

// Bytes that differ from position to position, so that a piece read from the wrong place
// or in the wrong order shows.
std::string Pattern(size_t n, int seed = 0) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
  return s;
}

std::vector<std::string> Names(const std::vector<TCompoundFile::Entry>& list) {
  std::vector<std::string> names;
  for (const auto& e : list) names.push_back(e.name);
  return names;
}

TEST(CompoundDocument, ReadsStreamsFromTheMiniStreamAndFromChainsOfSectors) {
  CompoundBuilder b;
  const std::string one = "ConcUnit=nM";
  const std::string below = Pattern(4095, 1);  // 64 mini sectors over 8 sectors
  const std::string at = Pattern(4096, 2);     // the first size read from ordinary sectors
  const std::string many = Pattern(40000, 3);  // a chain across 79 sectors
  b.Stream("FileTag", one);
  b.Stream("Below", below);
  b.Stream("At", at);
  b.Stream("Many", many);
  b.Stream("Empty", "");
  const TCompoundFile file = TCompoundFile::FromBytes(b.Build());
  bool found = false;
  EXPECT_EQ(file.FindStream("FileTag", &found), one);
  EXPECT_TRUE(found);
  EXPECT_EQ(file.FindStream("Below"), below);
  EXPECT_EQ(file.FindStream("At"), at);
  EXPECT_EQ(file.FindStream("Many"), many);
  EXPECT_EQ(file.FindStream("Empty", &found), "");
  EXPECT_TRUE(found);
  EXPECT_EQ(file.FindStream("Missing", &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(file.Fault(), "");
}

TEST(CompoundDocument, FindsEntriesByPrefixAtAnyDepthInWalkOrder) {
  CompoundBuilder b;
  const int cycle = b.Storage("_Cycle 1");
  const int window = b.Storage("_Window 1", cycle);
  const int curve1 = b.Storage("_Curve 1", window);
  b.Stream("\x03Keywords", "Fc=1\n", curve1);
  const int curve2 = b.Storage("_Curve 2", window);
  b.Stream("\x03Keywords", "Fc=2\n", curve2);
  b.Stream("Labels", "Sensorgram Fc=2\n", curve2);
  b.Stream("_Curve note", "not a storage", cycle);
  const TCompoundFile file = TCompoundFile::FromBytes(b.Build());

  std::vector<TCompoundFile::Entry> list;
  file.ListEntriesIn(cycle, "_Curve", list);
  // An entry, then its right sibling's subtree, then its child's.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"_Curve note", "_Curve 1", "_Curve 2"}));
  EXPECT_EQ(list[1].number, curve1);
  list.clear();
  file.ListEntries("_", list);
  EXPECT_EQ(Names(list),
            (std::vector<std::string>{"_Cycle 1", "_Window 1", "_Curve note", "_Curve 1",
                                      "_Curve 2", "_Keywords", "_Keywords"}));
  // A leading control character reads as "_"; searches stay inside the storage given.
  EXPECT_EQ(file.FindStreamIn(curve1, "_Keywords"), "Fc=1\n");
  EXPECT_EQ(file.FindStreamIn(curve1, "Labels"), "");
  // The second curve (the first one's right sibling) comes before the first one's streams.
  EXPECT_EQ(file.FindStream("_Keywords"), "Fc=2\n");
  EXPECT_EQ(file.FindStreamIn(window, "Labels"), "Sensorgram Fc=2\n");
}

// A document with one large and one small stream under a storage, for damaging.
struct Damageable {
  CompoundBuilder b;
  int storage = 0, large = 0, small = 0;
  std::string image;
  Damageable() {
    storage = b.Storage("_Curve 1");
    large = b.Stream("Segment 1", Pattern(5000), storage);
    small = b.Stream("Labels", Pattern(300), storage);
    image = b.Build();
  }
  void Set(size_t pos, uint32_t value) { CompoundBuilder::Put32(image, pos, value); }
  void SetEntry(int e, size_t field, uint32_t value) { Set(b.EntryOffset(e) + field, value); }
};

// Each damaged shape: the fault it is refused with, and the search that meets it.
struct Hostile {
  const char* what;
  void (*damage)(Damageable&);
  const char* stream;
  const char* fault;
};

TEST(CompoundDocument, RefusesEveryDamagedShapeWithItsFault) {
  const Hostile cases[] = {
      {"a looping chain of sectors",
       [](Damageable& d) {
         const uint32_t first = d.b.StartOf(d.large);
         d.Set(CompoundBuilder::FatEntryOffset(first + 5), first + 2);
       },
       "Segment", "A sector chain in the file loops"},
      {"a chain that loops onto its own sector",
       [](Damageable& d) {
         const uint32_t first = d.b.StartOf(d.large);
         d.Set(CompoundBuilder::FatEntryOffset(first), first);
       },
       "Segment", "A sector chain in the file loops"},
      {"a start sector beyond the file",
       [](Damageable& d) { d.SetEntry(d.large, 116, 0x00FFFFFF); }, "Segment",
       "A sector chain points beyond the end of the file"},
      {"a chain that leaves the file half way",
       [](Damageable& d) {
         d.Set(CompoundBuilder::FatEntryOffset(d.b.StartOf(d.large) + 3), 0x7FFFFFF0);
       },
       "Segment", "A sector chain points beyond the end of the file"},
      {"a chain that ends before its stream",
       [](Damageable& d) {
         d.Set(CompoundBuilder::FatEntryOffset(d.b.StartOf(d.large) + 3), CompoundBuilder::kEnd);
       },
       "Segment", "A sector chain ends before its stream does"},
      {"a stream longer than the file", [](Damageable& d) { d.SetEntry(d.large, 120, 0x7FFFFFFF); },
       "Segment", "A stream is longer than the file"},
      {"an absurd stream size", [](Damageable& d) { d.SetEntry(d.large, 120, 0xFFFFFFFF); },
       "Segment", "A stream is longer than the file"},
      {"a looping chain of mini sectors",
       [](Damageable& d) {
         // The mini-FAT is the sector after the directory; the small stream starts at 0.
         d.Set(CompoundBuilder::SectorOffset(2) + 4 * 2, 0);
       },
       "Labels", "A sector chain in the file loops"},
      {"a mini sector beyond the mini stream",
       [](Damageable& d) { d.SetEntry(d.small, 116, 5000); }, "Labels",
       "A sector chain points beyond the end of the file"},
      {"a root entry without a mini stream",
       [](Damageable& d) { d.SetEntry(0, 116, CompoundBuilder::kEnd); }, "Labels",
       "No small block defined"},
      {"a directory cycle through a child link",
       [](Damageable& d) { d.SetEntry(d.small, 76, static_cast<uint32_t>(d.storage)); }, "Missing",
       "The file's directory loops"},
      {"a directory cycle through a sibling link",
       [](Damageable& d) { d.SetEntry(d.small, 68, static_cast<uint32_t>(d.large)); }, "Missing",
       "The file's directory loops"},
      {"an entry number beyond the directory",
       [](Damageable& d) { d.SetEntry(d.storage, 76, 0x7FFFFFFF); }, "Missing",
       "A directory entry lies beyond the directory"},
      {"a directory chain that loops",
       [](Damageable& d) { d.Set(CompoundBuilder::FatEntryOffset(1), 1); }, "Labels",
       "A sector chain in the file loops"},
      {"a FAT sector beyond the file", [](Damageable& d) { d.Set(0x4C, 0x00FFFFFF); }, "Labels",
       "A sector chain points beyond the end of the file"},
      {"a file cut short in a stream", [](Damageable& d) { d.image.resize(d.image.size() - 1000); },
       "Segment", "A sector chain points beyond the end of the file"},
      {"sectors of 4096 bytes", [](Damageable& d) { d.image[0x1E] = 12; }, "Labels",
       "The file's sectors are not 512 bytes long"},
      {"no signature", [](Damageable& d) { d.image[3] = 'x'; }, "Labels",
       "The file is not a compound document"},
  };
  for (const Hostile& h : cases) {
    SCOPED_TRACE(h.what);
    Damageable d;
    h.damage(d);
    const TCompoundFile file = TCompoundFile::FromBytes(d.image);
    bool found = true;
    EXPECT_EQ(file.FindStream(h.stream, &found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(file.Fault(), h.fault);
    // Once damaged, the whole file reads as empty.
    std::vector<TCompoundFile::Entry> list;
    file.ListEntries("", list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(file.FindStream("Labels"), "");
  }
}

TEST(CompoundDocument, EntriesSharingTheirSectorsCannotMultiplyTheFile) {
  // A thousand streams that all claim the same 8 kB: read one after the other they would
  // give 8 MB from a file of 140 kB.
  CompoundBuilder b;
  const int first = b.Stream("Big", Pattern(8192));
  std::vector<int> copies;
  for (int i = 0; i < 1000; ++i) copies.push_back(b.Stream("Copy " + std::to_string(i), ""));
  std::string image = b.Build();
  for (int e : copies) {
    CompoundBuilder::Put32(image, b.EntryOffset(e) + 116, b.StartOf(first));
    CompoundBuilder::Put32(image, b.EntryOffset(e) + 120, 8192);
  }
  const TCompoundFile file = TCompoundFile::FromBytes(image);
  std::vector<TCompoundFile::Entry> list;
  file.ListEntries("Copy", list);
  ASSERT_EQ(list.size(), 1000u);
  size_t total = 0;
  for (const auto& e : list) total += file.FindStreamIn(-1, e.name).size();
  EXPECT_LE(total, 4 * image.size() + (size_t{1} << 20));
  EXPECT_EQ(file.Fault(), "The file's streams share their sectors");
}

TEST(CompoundDocument, LargeFilesFindTheirLaterFatSectorsThroughTheDifatChain) {
  // 7.5 MB need 115 FAT sectors: six of them are listed in a DIFAT sector.
  CompoundBuilder b;
  const std::string big = Pattern(7500000, 4);
  b.Stream("Big", big);
  b.Stream("Small", "tail");
  std::string image = b.Build();
  ASSERT_NE(b.DifatStart(), CompoundBuilder::kEnd);
  {
    const TCompoundFile file = TCompoundFile::FromBytes(image);
    EXPECT_TRUE(file.FindStream("Big") == big);
    EXPECT_EQ(file.FindStream("Small"), "tail");
    EXPECT_EQ(file.Fault(), "");
  }
  // A DIFAT chain that starts beyond the file.
  CompoundBuilder::Put32(image, 0x44, 0x00FFFFFF);
  const TCompoundFile lost = TCompoundFile::FromBytes(image);
  EXPECT_EQ(lost.FindStream("Small"), "");
  EXPECT_EQ(lost.Fault(), "A sector chain points beyond the end of the file");
}

TEST(CompoundDocument, AFileThatCannotBeOpenedFindsNothing) {
  const TCompoundFile file = TCompoundFile::FromPath("/nonexistent/run.blr");
  EXPECT_FALSE(file.HasImage());
  std::vector<TCompoundFile::Entry> list;
  file.ListEntries("", list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(file.FindStream("Labels"), "");
  EXPECT_EQ(file.Fault(), "Could not open data file");
}

}  // namespace
}  // namespace delvorin::testing
