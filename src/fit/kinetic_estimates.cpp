/*
 * Derives starting values for a kinetic fit from the curves. A per-curve straight line through the
 * log response after the injection end gives kd and A0; GroupEstimator then averages kd and reads
 * Rmax and ka from the response window before the injection end, over each leader and the
 * positions linked to it. Curves with steps and a stepped form are read through LastStepRecord.
 * The kd pass must run before Rmax, and both before ka, which reads their written values.
 */
#include "fit/kinetic_estimates.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fit/free_parameters.h"
#include "fit/stepped_model.h"

namespace delvorin {
namespace {

constexpr int kWindowPoints = 20;
constexpr double kWindowSeconds = 20;
constexpr double kDefaultKd = 0.001, kMaxKd = 0.1;
constexpr double kMinKa = 1000, kMaxKa = 1e7;
constexpr double kRmaxMargin = 1.1;
constexpr double kDefaultKm = 1e7;

// Step 1 for one curve.
void EstimateDecay(const double* x, const double* y, int count, TCurveKinetics& record) {
  ParameterBlock& kd = record.Block(BlockKd);
  ParameterBlock& a0 = record.Block(BlockA0);
  // Nothing is done with fewer than two points or when neither kd nor A0 is to be estimated.
  if (count < 2 || (kd.Estimate == 0 && a0.Estimate == 0)) return;
  const double te = record.Value(BlockStop);
  double largest = 0, sumX = 0, sumY = 0;
  int used = 0, end = count;
  for (int i = 0; i < count; ++i) {
    // Only points after te enter the line; the first non-positive one ends it, as its logarithm is
    // undefined, and end keeps the second pass to the same points.
    if (x[i] > te) {
      if (!(y[i] > 0)) {
        end = i;
        break;
      }
      sumX += x[i] - te;
      sumY += std::log(y[i]);
      ++used;
    }
    // Taken over every point up to that break, before te included, as the fallback A0.
    largest = std::max(largest, y[i]);
  }
  double slope = 0, intercept = 0, sxx = 0;
  if (used >= 2) {
    // Times are measured from te, so the intercept is the log of the response at the injection
    // end.
    const double meanX = sumX / used, meanY = sumY / used;
    double sxy = 0;
    for (int i = 0; i < end; ++i) {
      if (!(x[i] > te)) continue;
      const double dx = x[i] - te - meanX;
      sxx += dx * dx;
      sxy += dx * (std::log(y[i]) - meanY);
    }
    if (sxx > 0) {
      slope = sxy / sxx;
      intercept = meanY - slope * meanX;
    }
  }
  // Fewer than two points after te (or all at one time): no decay to read.
  const bool line = used >= 2 && sxx > 0;
  if (kd.Estimate != 0) kd.Value = line ? -slope : 0;
  // The clamp to plus or minus 100 keeps exp from overflowing or vanishing.
  if (a0.Estimate != 0) a0.Value = line ? std::exp(std::clamp(intercept, -100.0, 100.0)) : largest;
}

// The mean response of the last up to 20 points before te, within 20 s of it and after ts.
double WindowAverage(const double* x, const double* y, int count, const TCurveKinetics& record) {
  const double ts = record.Value(BlockStart), te = record.Value(BlockStop);
  // The last point at or before te; with none, last stays -1, the loop below does not run and the
  // average is 0.
  int last = -1;
  for (int i = 0; i < count; ++i) {
    if (x[i] <= te) last = i;
  }
  double sum = 0;
  int n = 0;
  for (int i = last; i >= 0 && n < kWindowPoints; --i) {
    // The walk back stops at the first point outside the window, so only contiguous points count;
    // example: te = 100 keeps x in (80, 100] that also lie after ts.
    if (!(x[i] > te - kWindowSeconds && x[i] > ts)) break;
    sum += y[i];
    ++n;
  }
  return n > 0 ? sum / n : 0;
}

class GroupEstimator {
 public:
  GroupEstimator(const KineticCurves& curves, std::span<TCurveKinetics> records)
      : curves_(curves), records_(records) {}

  // Runs `estimate` once for every group of block `block`, with the positions of the group.
  template <typename Estimate>
  void ForEachGroup(int block, Estimate estimate) {
    std::vector<int> group;
    // A leader is a position whose block is flagged for estimation and does not follow another
    // curve; its group adds every position whose block follows and links to the leader's record.
    for (int leader = 0; leader < curves_.Count(); ++leader) {
      const int leaderCurve = CurveAt(leader);
      const TCurveKinetics& record = Record(leader);
      if (record.Block(block).Estimate == 0 ||
          FollowsOtherCurve(record, block, leaderCurve, records_.size())) {
        continue;
      }
      group.clear();
      for (int k = 0; k < curves_.Count(); ++k) {
        const ParameterBlock& b = Record(k).Block(block);
        const bool follows = FollowsOtherCurve(Record(k), block, CurveAt(k), records_.size()) &&
                             b.LinkTarget == leaderCurve;
        // A member's own block need not be flagged; Write skips unflagged blocks.
        if (k == leader || follows) group.push_back(k);
      }
      estimate(group);
    }
  }

  int CurveAt(int k) const { return curves_.RecordOf[static_cast<size_t>(k)]; }
  TCurveKinetics& Record(int k) { return records_[static_cast<size_t>(CurveAt(k))]; }
  // The record of position k as one injection: a single-cycle curve's last step, whose
  // association and the final dissociation give the estimates.
  TCurveKinetics Injection(int k) {
    const StepSchedule* steps = curves_.StepsOf(CurveAt(k));
    // Without steps, or for a model with no stepped form, the record itself is returned as a copy.
    if (steps == nullptr || !HasSteppedForm(Record(k).ModelType)) return Record(k);
    return LastStepRecord(Record(k), *steps);
  }
  double Window(int k) {
    return WindowAverage(curves_.XOf(k), curves_.YOf(k), curves_.PointCount[static_cast<size_t>(k)],
                         Injection(k));
  }
  void Write(const std::vector<int>& group, int block, double value) {
    for (int k : group) {
      ParameterBlock& b = Record(k).Block(block);
      // Only flagged blocks are overwritten, so a fixed value within a group stays.
      if (b.Estimate != 0) b.Value = value;
    }
  }

 private:
  const KineticCurves& curves_;
  std::span<TCurveKinetics> records_;
};

}  // namespace

bool EstimateParameters(const KineticCurves& curves, std::span<TCurveKinetics> records) {
  // Every position is checked, as the estimates run over the whole slot.
  if (!curves.Consistent(0, curves.Count() - 1, records.size())) return false;
  GroupEstimator groups(curves, records);
  for (int k = 0; k < curves.Count(); ++k) {
    // EstimateDecay works on a copy; only its kd and A0 values are written back to the record.
    TCurveKinetics injection = groups.Injection(k);
    EstimateDecay(curves.XOf(k), curves.YOf(k), curves.PointCount[static_cast<size_t>(k)],
                  injection);
    for (int block : {BlockKd, BlockA0})
      groups.Record(k).Block(block).Value = injection.Value(block);
  }
  groups.ForEachGroup(BlockKd, [&](const std::vector<int>& group) {
    double sum = 0;
    int n = 0;
    for (int k : group) {
      const double kd = groups.Record(k).Value(BlockKd);
      if (kd > 0) sum += kd, ++n;
    }
    // Example: kd values 0.02, 0 and 0.04 average to 0.03; a mean above 0.1 is cut to 0.1.
    groups.Write(group, BlockKd, n > 0 ? std::min(sum / n, kMaxKd) : kDefaultKd);
  });
  groups.ForEachGroup(BlockRmax, [&](const std::vector<int>& group) {
    double largest = 0;
    for (int k : group) largest = std::max(largest, groups.Window(k));
    // Example: window averages 50 and 80 give Rmax 88.
    groups.Write(group, BlockRmax, kRmaxMargin * largest);
  });
  groups.ForEachGroup(BlockKa, [&](const std::vector<int>& group) {
    double sum = 0;
    int n = 0;
    for (int k : group) {
      const double equilibrium = groups.Window(k);
      if (!(equilibrium > 0)) continue;
      // Read again here, so the kd and Rmax just written by the group passes are used.
      const TCurveKinetics record = groups.Injection(k);
      // Inverts the 1:1 equilibrium Req = Rmax C ka / (C ka + kd) to ka = kd / e; example: C 1e-7,
      // Rmax 88, Req 80 give e = 1e-8, and kd 0.03 gives ka 3e6.
      const double e = record.Value(BlockConc) * (record.Value(BlockRmax) / equilibrium - 1);
      if (e > 0) sum += record.Value(BlockKd) / e, ++n;
    }
    groups.Write(group, BlockKa, std::clamp(n > 0 ? sum / n : kMinKa, kMinKa, kMaxKa));
  });
  for (int k = 0; k < curves.Count(); ++k) {
    ParameterBlock& km = groups.Record(k).Block(BlockKm);
    // km takes the fixed default for every flagged position, without a group pass.
    if (km.Estimate != 0) km.Value = kDefaultKm;
  }
  return true;
}

}  // namespace delvorin
