// The window's "Save as Allotrope JSON…" once a file is chosen: the document written and its
// folder remembered, or, when it cannot be written, the user told and nothing claimed.
#include "ui/asm_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/analysis.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "support/synthetic_run.h"

namespace delvorin::testing {
namespace {

TEST(AsmExportWindow, WritesTheDocumentOrSaysWhyNot) {
  struct Case {
    const char* name;
    bool folderExists;
    bool written;
  };
  for (const Case& k : {Case{"writable", true, true}, Case{"missing folder", false, false}}) {
    SCOPED_TRACE(k.name);
    ScratchFolder folder("asm_export");
    RecordingHost host;
    Analysis a(host);
    a.Reset();
    ASSERT_TRUE(LoadCurves(a, {SampledCurve(2, 1, 0, 1, 4, [](double t) { return t; })}));
    const std::string path =
        k.folderExists ? folder.Path("run.json") : folder.Path("missing/run.json");
    EXPECT_EQ(WriteAsmDocument(a, path), k.written);
    EXPECT_EQ(std::filesystem::exists(path), k.written);
    if (k.written) {
      EXPECT_NE(FileBytes(path).find("\"Run1_Cycle1_FlowCell2\""), std::string::npos);
      EXPECT_TRUE(host.messages.empty());
      EXPECT_EQ(a.Page.Result.ExportFolder, std::filesystem::path(path).parent_path().string());
    } else {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].caption, "Save Error");
    }
  }
}

}  // namespace
}  // namespace delvorin::testing
