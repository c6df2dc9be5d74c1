// delvorin-batch --asm: one Allotrope JSON document of every data file a method analysed, in
// the order of the files, an unreadable file leaving no part and an unwritable document
// failing the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "support/example_settings.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {
namespace {

struct AsmCase {
  const char* name;
  std::vector<std::string> data;  // "example", "missing"
  bool writable;                  // the document's folder exists
  int status;
  std::vector<std::string> runs;  // the label of each run in the document, in order; none: no file
};

const AsmCase kCases[] = {
    {"files in order, the unreadable one left out",
     {"example", "missing", "example"},
     true,
     1,
     {"Run1", "Run3"}},
    {"one file", {"example"}, true, 0, {"Run1"}},
    {"nothing readable", {"missing", "missing"}, true, 1, {}},
    {"document cannot be written", {"example"}, false, 2, {}},
};

// The files' parts come back from worker processes as text: --jobs 3 writes the bytes that
// --jobs 1 writes.
TEST(BatchAsm, OneDocumentOfTheReadableFilesInTheirOrder) {
  for (const AsmCase& k : kCases) {
    SCOPED_TRACE(k.name);
    ScratchFolder folder("batch_asm");
    const std::string path = k.writable ? folder.Path("out.json") : folder.Path("no/out.json");
    std::string written;
    for (const char* jobs : {"1", "3"}) {
      SCOPED_TRACE(std::string("--jobs ") + jobs);
      std::vector<std::string> args = {
          "--method", ExamplePath("example_run.dlv"), "--asm", path, "--jobs", jobs};
      for (const std::string& d : k.data)
        args.push_back(d == "example" ? ExamplePath("example_run.txt")
                                      : folder.Path("missing.txt"));
      std::ostringstream out;
      std::ostringstream err;
      EXPECT_EQ(RunBatch(args, out, err), k.status) << err.str();
      if (!k.writable) {
        EXPECT_NE(err.str().find("--asm"), std::string::npos) << err.str();
      }
      if (k.runs.empty()) {
        EXPECT_FALSE(std::filesystem::exists(path));
        continue;
      }
      if (written.empty())
        written = FileBytes(path);
      else
        EXPECT_EQ(FileBytes(path), written);
    }
    if (k.runs.empty()) continue;
    const auto document = nlohmann::json::parse(written);
    const auto& runs = document["binding affinity analyzer aggregate document"]
                               ["binding affinity analyzer document"];
    ASSERT_EQ(runs.size(), k.runs.size());
    for (size_t i = 0; i < k.runs.size(); ++i) {
      const auto& m = runs[i]["measurement aggregate document"];
      EXPECT_EQ(m["analytical method identifier"], "example_run.dlv");
      const std::string id = m["measurement document"][0]["measurement identifier"];
      EXPECT_EQ(id.substr(0, id.find('_')), k.runs[i]);
    }
  }
}

}  // namespace
}  // namespace delvorin::testing
