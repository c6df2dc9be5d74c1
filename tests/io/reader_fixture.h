// A curve store, a recording host and a scratch folder for the text reader tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/curve_store.h"
#include "io/read_context.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace delvorin::testing {

using PointList = std::vector<std::pair<double, double>>;

class ReaderTest : public ::testing::Test {
 protected:
  // Writes the bytes as they stand (no line-end translation) and returns the path.
  std::string Write(std::string_view content, std::string_view name = "data.txt") {
    const std::string path = folder_.Path(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      std::fwrite(content.data(), 1, content.size(), f);
      std::fclose(f);
    }
    return path;
  }

  std::vector<std::pair<double, double>> Points(int c) const {
    std::vector<std::pair<double, double>> points;
    const StageBuffer& raw = store.Raw();
    for (int j = 0; j < raw.PointCount[static_cast<size_t>(c)]; ++j) {
      points.emplace_back(raw.X(c)[static_cast<size_t>(j)], raw.Y(c)[static_cast<size_t>(j)]);
    }
    return points;
  }
  int Count(int c) const { return store.Raw().PointCount[static_cast<size_t>(c)]; }

  // The text of the only message shown, or "" when none or several were shown.
  std::string OnlyMessage() const {
    return host.messages.size() == 1 ? host.messages[0].text : std::string();
  }
  std::string OnlyCaption() const {
    return host.messages.size() == 1 ? host.messages[0].caption : std::string();
  }

  // Loads a small known table so that a test can check that a refused read left it alone.
  void PreloadOneCurve() {
    ASSERT_TRUE(store.AllocateStage(StageRaw, 1, 3));
    store.Raw().PointCount[0] = 2;
    store.Info().Injection[0] = 42;
  }
  bool PreloadIntact() const {
    return store.Raw().CurveCount == 1 && store.Raw().PointCount[0] == 2 &&
           store.Info().Injection[0] == 42;
  }

  RecordingHost host;
  CurveStore store;
  std::vector<double> flowRates;
  ReadContext context{store, host, true, {}, [this](double f) { flowRates.push_back(f); }};

 private:
  ScratchFolder folder_{"delvorin_readers"};
};

}  // namespace delvorin::testing
