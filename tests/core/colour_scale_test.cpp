// The colours that follow the injections: the concentration scale's order and ends, the
// distinct colours of analytes and flow cells, and the names of the choice.
#include "core/plot/colour_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace delvorin {
namespace {

int Red(uint32_t c) {
  return static_cast<int>((c >> 16) & 0xff);
}
int Green(uint32_t c) {
  return static_cast<int>((c >> 8) & 0xff);
}
int Blue(uint32_t c) {
  return static_cast<int>(c & 0xff);
}

// Dilution series of several factors and spans: each step moves the same way along the
// scale, and the colours grow lighter at every step from a dark violet lowest to a light
// green highest.
TEST(ColourScale, DilutionSeriesMapEvenlyAndGrowLighterStepByStep) {
  struct Series {
    double highest;
    double factor;
    int steps;
  };
  for (const Series& s : {Series{1e-6, 2.0, 10}, Series{250e-9, 3.0, 6}, Series{5e-3, 10.0, 4},
                          Series{1e-9, 1.5, 16}}) {
    std::vector<double> conc;
    for (int k = s.steps - 1; k >= 0; --k) conc.push_back(s.highest / std::pow(s.factor, k));
    const double low = conc.front(), high = conc.back();
    const double step = 1.0 / (s.steps - 1);
    double lastLuminance = -1.0;
    for (int k = 0; k < s.steps; ++k) {
      const double t = ScalePosition(conc[static_cast<size_t>(k)], low, high);
      EXPECT_NEAR(t, k * step, 1e-12) << s.factor << " step " << k;
      const double luminance = RelativeLuminance(SequentialColour(t));
      EXPECT_GT(luminance, lastLuminance) << s.factor << " step " << k;
      lastLuminance = luminance;
    }
    const uint32_t lowest = SequentialColour(ScalePosition(low, low, high));
    const uint32_t highest = SequentialColour(ScalePosition(high, low, high));
    // Lowest: dark, blue and red over green (violet). Highest: light, green leading, yet
    // not so pale that it vanishes on white.
    EXPECT_LT(RelativeLuminance(lowest), 0.05);
    EXPECT_GT(Blue(lowest), Green(lowest));
    EXPECT_GT(Red(lowest), Green(lowest));
    EXPECT_GT(RelativeLuminance(highest), 0.3);
    EXPECT_LT(RelativeLuminance(highest), 0.75);
    EXPECT_GT(Green(highest), Red(highest));
    EXPECT_GT(Green(highest), Blue(highest));
  }
}

TEST(ColourScale, CategoriesAreDistinctUntilTheyRepeat) {
  std::set<uint32_t> seen;
  for (int n = 1; n <= 8; ++n) {
    const uint32_t c = CategoryColour(n);
    EXPECT_TRUE(seen.insert(c).second) << n;
    EXPECT_LT(RelativeLuminance(c), 0.5) << n;  // readable on white
  }
  EXPECT_EQ(CategoryColour(9), CategoryColour(1));
  EXPECT_EQ(CategoryColour(0), CategoryColour(1));
}

TEST(ColourScale, ChoicesReadFromNumbersCaptionsAndOptionNames) {
  struct Case {
    const char* text;
    bool ok;
    CurveColourBy by;
  };
  for (const Case& k :
       {Case{"0", true, CurveColourBy::None}, Case{"1", true, CurveColourBy::Concentration},
        Case{"analyte", true, CurveColourBy::Analyte},
        Case{"Flow cell", true, CurveColourBy::FlowCell},
        Case{"flow-cell", true, CurveColourBy::FlowCell},
        Case{"CONCENTRATION", true, CurveColourBy::Concentration},
        Case{"4", false, CurveColourBy::None}, Case{"", false, CurveColourBy::None},
        Case{"colour", false, CurveColourBy::None}}) {
    CurveColourBy by = CurveColourBy::None;
    EXPECT_EQ(ParseColourBy(k.text, by), k.ok) << k.text;
    if (k.ok) {
      EXPECT_EQ(by, k.by) << k.text;
    }
  }
  EXPECT_EQ(ColourByOf(7), CurveColourBy::None);
  EXPECT_EQ(ColourByOf(-1), CurveColourBy::None);
}

}  // namespace
}  // namespace delvorin
