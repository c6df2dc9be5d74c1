// The everyday chain on a synthetic run: zero, align, reference and blank subtraction
// leave only the binding of the analyte.
#include <cmath>

#include "core/stages/align.h"
#include "core/stages/blank.h"
#include "core/stages/reference.h"
#include "core/stages/zero_crop.h"
#include "stage_fixture.h"

namespace delvorin::testing {
namespace {

using DoubleReference = StageTest;

constexpr double kBulk = 50.0;    // solvent step on every flow cell during the injection
constexpr double kContact = 120;  // injection length, s

// 1:1 binding response of flow cell 2 at time s after the injection start.
double Binding(double conc, double s) {
  const double ka = 1e5, kd = 1e-2, rmax = 80;
  const double kobs = ka * conc + kd;
  const double req = rmax * ka * conc / kobs;
  if (s <= 0) return 0;
  if (s <= kContact) return req * (1 - std::exp(-kobs * s));
  return req * (1 - std::exp(-kobs * kContact)) * std::exp(-kd * (s - kContact));
}

// Injection i starts at 0.3 i s on the instrument's clock; both flow cells drift alike.
std::vector<TestCurve> SyntheticRun(const std::vector<double>& concentrations) {
  std::vector<TestCurve> curves;
  for (size_t n = 0; n < concentrations.size(); ++n) {
    const int injection = static_cast<int>(n) + 1;
    const double start = 0.3 * injection;
    const double conc = concentrations[n];
    for (int fc = 1; fc <= 2; ++fc) {
      curves.push_back(SampledCurve(fc, injection, -60.0, 1.0, 361, [=](double t) {
        const double s = t - start;
        const double bulk = s > 0 && s <= kContact ? kBulk : 0.0;
        const double drift = 200 + 5 * injection + 0.02 * t;
        return drift + bulk + (fc == 2 ? Binding(conc, s) : 0.0);
      }));
    }
  }
  return curves;
}

TEST_F(DoubleReference, SamplesAreFlatBeforeTheInjectionAndBlanksAreZero) {
  const std::vector<double> conc = {0, 10e-9, 30e-9, 0, 90e-9, 0};
  Load(SyntheticRun(conc));
  const char* texts[] = {"0", "10n", "30n", "0", "90n", "0"};
  for (int i = 0; i < 6; ++i) SetConcentration(i + 1, texts[i]);

  a.Page.Zero.StartZeroBox.Text = "-50";
  a.Page.Zero.StopZeroBox.Text = "-10";
  a.Page.Zero.ZeroCheck.Checked = true;
  ZeroCheckClick(a);
  a.Page.Align.StartAlignBox.Text = "-20";
  a.Page.Align.StopAlignBox.Text = "20";
  a.WindowSetByUser[StageAlign] = true;
  a.Page.Align.AlignCheck.Checked = true;
  AlignCheckClick(a);
  a.Page.Ref.RefNoneButton.Checked = false;
  a.Page.Ref.Ref1Button.Checked = true;
  RefNoneButtonClick(a);
  a.Page.Blank.BlankNoneButton.Checked = false;
  a.Page.Blank.BlankClosestButton.Checked = true;
  BlankNoneButtonClick(a);
  ASSERT_TRUE(host.messages.empty()) << host.messages[0].text;

  const StageBuffer& blanked = a.Store.Slot(StageBlank);
  ASSERT_EQ(blanked.CurveCount, 6);  // flow cell 2 of every injection
  for (int c = 0; c < blanked.CurveCount; ++c) {
    const int raw = blanked.RawCurve[static_cast<size_t>(c)];
    const double concentration = conc[static_cast<size_t>(raw / 2)];
    const std::vector<double> x = Xs(StageBlank, c);
    const std::vector<double> y = Ys(StageBlank, c);
    for (size_t j = 0; j < x.size(); ++j) {
      if (concentration == 0) {
        EXPECT_EQ(y[j], 0.0) << "blank " << raw << " at " << x[j];
      } else if (x[j] < -5) {
        // The step of the sample and that of the reference are placed alike.
        EXPECT_NEAR(y[j], 0.0, 1e-5) << "sample " << raw << " at " << x[j];
      } else if (x[j] > 5 && x[j] < kContact - 5) {
        // Only the binding is left. The bulk jump is steeper than the binding after it can
        // place, so the alignment puts 0 in the middle of the sample interval holding the
        // true start 0.3 n.
        const double injection = raw / 2 + 1;
        const double elapsed = x[j] + std::floor(0.3 * injection) + 0.5 - 0.3 * injection;
        const double expected = Binding(concentration, elapsed);
        EXPECT_NEAR(y[j], expected, 0.02 * expected + 0.05) << "sample " << raw << " at " << x[j];
      }
    }
  }
}

}  // namespace
}  // namespace delvorin::testing
