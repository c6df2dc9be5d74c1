#include "fit/kinetic_intervals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "fit/error_model.h"
#include "fit/fit_groups.h"
#include "fit/free_parameters.h"
#include "fit/group_residuals.h"
#include "fit/group_terms.h"
#include "fit/kinetic_fit.h"
#include "fit/profile_search.h"
#include "fit/second_kd.h"

namespace delvorin {
namespace {

// One Include mask (a flag per position of `curves`) per group of the fit (fit_groups.h).
std::vector<std::vector<uint8_t>> GroupMasks(int first, int last, const KineticCurves& curves,
                                             std::span<const TCurveKinetics> records) {
  std::vector<std::vector<uint8_t>> masks;
  for (const std::vector<int>& group : KineticFitGroups(first, last, curves, records)) {
    std::vector<uint8_t>& mask =
        masks.emplace_back(static_cast<size_t>(curves.Count()), uint8_t{0});
    for (const int k : group) mask[static_cast<size_t>(k)] = 1;
  }
  return masks;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The largest table of model derivatives (free parameters x samples of a group) that the
// error model builds: 32 MB. A larger group (hundreds of curves with a local Rmax each
// and one global ka and kd) keeps the fit's white-noise sds and gets no intervals, until
// the table is kept per curve.
constexpr double kMaxDerivativeEntries = 4e6;

// One group's profiles: a working copy of the records that the refits move, and the
// group's records at the minimum, restored before each side of each profile.
struct GroupContext {
  int First = 0, Last = 0;
  KineticCurves Curves;
  FitControl Control;
  std::vector<TCurveKinetics> Work;
  std::vector<int> Members;
  std::vector<TCurveKinetics> Optimum;
  double ChiMin = 0;
  const IntervalStopFunction* Stop = nullptr;
  int Refits = 0;
  bool Stopped = false;

  void Restore() {
    for (size_t i = 0; i < Members.size(); ++i) Work[static_cast<size_t>(Members[i])] = Optimum[i];
  }
  TCurveKinetics& Record(int r) { return Work[static_cast<size_t>(r)]; }
  // The rise of chi-square over the minimum after refitting what is still free.
  double Refit() {
    if (Stopped || (Stop && *Stop && (*Stop)())) {
      Stopped = true;
      return kNaN;
    }
    ++Refits;
    RunKineticFit(First, Last, Curves, {}, Control, Work);
    const GroupResiduals g = ComputeGroupResiduals(First, Last, Curves, Work);
    if (g.Status != 0 || !std::isfinite(g.ChiSquare)) return kNaN;
    return std::max(0.0, g.ChiSquare - ChiMin);
  }
};

// The statistics of one group at its minimum.
struct GroupStatistics {
  std::vector<FitParam> Params;  // pointing into the caller's records
  std::vector<double> Honest;    // covariance under the error model
  std::vector<double> White;     // covariance of white noise
  double Variance = 0;           // chi-square / (N - n)
  double Freedom = 0;
  // Per parameter, the degrees of freedom of its variance: N - n, or G - 1 where the
  // spread over the G curves set it (a variance from few curves is itself uncertain, and
  // the interval takes Student's t of its degrees of freedom, as usual for cluster-robust
  // variances).
  std::vector<double> ParameterFreedom;
  // Too large a group for the dense derivative table: the fit's own sds stand.
  bool Skipped = false;
};

double Entry(const std::vector<double>& m, size_t n, size_t i, size_t j) {
  return m.empty() ? 0 : m[i * n + j];
}

ParameterInterval ToInterval(const ProfileEnd& low, const ProfileEnd& high) {
  ParameterInterval ci;
  ci.Computed = 1;
  ci.LowDetermined = low.Determined ? 1 : 0;
  ci.HighDetermined = high.Determined ? 1 : 0;
  ci.Low = low.Determined ? low.Value : 0;
  ci.High = high.Determined ? high.Value : 0;
  return ci;
}

// The lower and upper bounds of a block's value.
std::pair<double, double> Bounds(int block, double estimate, double step,
                                 const FitControl& control) {
  const double far = std::fabs(estimate) + 1e4 * step;
  if (KindOfBlock(block) == KindRate) return {0.0, control.RateLimit};
  if (block == BlockRmax) return {0.0, far};
  return {-far, far};
}

// The interval of one free block, the others of the group refitted at each step.
ParameterInterval ProfileBlock(GroupContext& g, int record, int block, double sd,
                               double threshold) {
  const double estimate = g.Record(record).Value(block);
  const double step = sd > 0 ? 2 * sd : std::max(0.1 * std::fabs(estimate), 1e-6);
  const auto [lowBound, highBound] = Bounds(block, estimate, step, g.Control);
  ProfileEnd ends[2];
  for (int side = 0; side < 2; ++side) {
    g.Restore();
    g.Record(record).Block(block).Fit = 0;
    const ProfileFunction profile = [&](double x) {
      g.Record(record).Block(block).Value = x;
      return g.Refit();
    };
    const int direction = side == 0 ? -1 : 1;
    ends[side] = SearchProfileEnd(profile, estimate, direction, step, threshold,
                                  side == 0 ? lowBound : highBound);
    if (ends[side].Failed) return {};
  }
  g.Restore();
  return ToInterval(ends[0], ends[1]);
}

// The minimum over u of f along a line, by parabolas through three points about the best
// so far; u is left at the best point and its value returned.
double LineMinimum(const std::function<double(double)>& f, double& u, double h) {
  double fu = f(u);
  for (int iteration = 0; iteration < 6 && std::isfinite(fu); ++iteration) {
    const double fl = f(u - h), fr = f(u + h);
    if (!std::isfinite(fl) || !std::isfinite(fr)) return kNaN;
    const double curvature = fl - 2 * fu + fr;
    double next =
        curvature > 0 ? u + 0.5 * h * (fl - fr) / curvature : (fl < fr ? u - 4 * h : u + 4 * h);
    next = std::clamp(next, u - 4 * h, u + 4 * h);
    const double fn = f(next);
    double bestU = u, bestF = fu;
    for (const auto& [x, fx] : {std::pair{u - h, fl}, std::pair{u + h, fr}, std::pair{next, fn}})
      if (fx < bestF) bestU = x, bestF = fx;
    const double move = std::fabs(bestU - u);
    u = bestU;
    fu = bestF;
    if (move < 0.05 * h && curvature > 0) break;
    h = std::clamp(move, 0.05 * h, 4 * h);
    if (h < 1e-7) break;
  }
  return std::isfinite(fu) ? f(u) : kNaN;  // the work records follow the best point
}

// The profile of KD = kd / ka: ka and kd held on the line kd = KD ka, chi-square minimised
// along it in ln ka.
ParameterInterval ProfileKd(GroupContext& g, int kaRecord, int kdRecord, double sdKd,
                            double relativeSdKa, double threshold) {
  const double estimate = g.Record(kdRecord).Value(BlockKd) / g.Record(kaRecord).Value(BlockKa);
  const double step = sdKd > 0 ? 2 * sdKd : std::max(0.1 * estimate, 1e-15);
  const double h = std::clamp(relativeSdKa, 1e-4, 0.5);
  const double limit = g.Control.RateLimit;
  ProfileEnd ends[2];
  for (int side = 0; side < 2; ++side) {
    g.Restore();
    g.Record(kaRecord).Block(BlockKa).Fit = 0;
    g.Record(kdRecord).Block(BlockKd).Fit = 0;
    double u = std::log(g.Record(kaRecord).Value(BlockKa));
    const ProfileFunction profile = [&](double kD) {
      const std::function<double(double)> along = [&](double lnKa) {
        const double ka = std::min(std::exp(lnKa), limit);
        g.Record(kaRecord).Block(BlockKa).Value = ka;
        g.Record(kdRecord).Block(BlockKd).Value = std::min(kD * ka, limit);
        return g.Refit();
      };
      return LineMinimum(along, u, h);
    };
    const int direction = side == 0 ? -1 : 1;
    ends[side] = SearchProfileEnd(profile, estimate, direction, step, threshold,
                                  side == 0 ? 0.0 : estimate + 1e4 * step);
    if (ends[side].Failed) return {};
  }
  g.Restore();
  return ToInterval(ends[0], ends[1]);
}

// Errors that each curve carries as a whole (its zero offset, a misplaced injection start,
// a drift left by the reference) move the estimates from curve to curve but hardly show in
// the residuals, which the fit has already bent towards them. The curves' own scores show
// them: the cluster-robust covariance H^-1 (sum over curves g g') H^-1, g = J' r of one
// curve, times G / (G - 1) for G curves (the linear form of the leave-one-curve-out
// jackknife). Where it exceeds the residual model's variance of a parameter that acts on
// at least three curves, the sd takes it: the covariance is rescaled row and column by the
// ratio of the sds, keeping its correlations.
void WidenByCurveScores(const GroupTerms& terms, GroupStatistics& s) {
  const size_t n = s.Params.size();
  const size_t curves = terms.Curves.size();
  if (curves < 3 || s.White.empty() || !(s.Variance > 0) || terms.Params != n) return;
  std::vector<double> robust(n * n, 0), u(n);
  std::vector<int> reach(n, 0);
  for (const CurveTerms& curve : terms.Curves) {
    const std::vector<double>& score = curve.Score;
    for (size_t j = 0; j < n; ++j) reach[j] += curve.Acts[j] ? 1 : 0;
    for (size_t a = 0; a < n; ++a) {
      u[a] = 0;
      for (size_t b = 0; b < n; ++b) u[a] += s.White[a * n + b] / s.Variance * score[b];
    }
    for (size_t a = 0; a < n; ++a)
      for (size_t b = 0; b < n; ++b) robust[a * n + b] += u[a] * u[b];
  }
  const double scale = static_cast<double>(curves) / static_cast<double>(curves - 1);
  std::vector<double> factor(n, 1.0);
  for (size_t j = 0; j < n; ++j) {
    const double model = s.Honest[j * n + j];
    const double spread = scale * robust[j * n + j];
    if (reach[j] >= 3 && model > 0 && spread > model) {
      factor[j] = std::sqrt(spread / model);
      s.ParameterFreedom[j] = static_cast<double>(curves - 1);
    }
  }
  for (size_t a = 0; a < n; ++a)
    for (size_t b = 0; b < n; ++b) s.Honest[a * n + b] *= factor[a] * factor[b];
}

// The part of a parameter's variance that the curves' levels and injection times make
// (what the error model adds to `pointwise`, the variance of the noise along the curves)
// is read from G curves rather than from every point: that variance is itself uncertain,
// and the interval takes Student's t with the Satterthwaite degrees of freedom of the sum,
// the pointwise part known to N - n and the curves' part to G - 1.
void CurveLevelFreedom(const std::vector<double>& pointwise, size_t curves, GroupStatistics& s) {
  if (curves < 2 || pointwise.empty()) return;
  const size_t n = s.Params.size();
  for (size_t j = 0; j < n; ++j) {
    const double p = Entry(pointwise, n, j, j), v = Entry(s.Honest, n, j, j);
    const double e = v - p;
    if (!(e > 0) || !(p > 0)) continue;
    const double denominator = p * p / s.Freedom + e * e / static_cast<double>(curves - 1);
    s.ParameterFreedom[j] = std::min(s.Freedom, v * v / denominator);
  }
}

GroupStatistics Statistics(int first, int last, const KineticCurves& curves,
                           const FitControl& control, std::span<TCurveKinetics> records,
                           bool residualModel) {
  GroupStatistics s;
  s.Params = BuildFreeParameterTable(first, last, curves, records, control);
  const size_t n = s.Params.size();
  // With the error model the residuals come with the derivatives, from the same pass over
  // the curves where the models give both, unless the group is too large for them.
  GroupResiduals residuals;
  GroupDerivatives derivatives;
  const bool together = residualModel && n > 0 &&
                        static_cast<double>(n) * static_cast<double>(GroupWindowSamples(
                                                     first, last, curves, records)) <=
                            kMaxDerivativeEntries;
  if (together) {
    GroupFitAtMinimum at =
        GroupResidualsAndDerivatives(first, last, curves, records, s.Params, control);
    residuals = std::move(at.Residuals);
    derivatives = std::move(at.Derivatives);
  } else {
    residuals = ComputeGroupResiduals(first, last, curves, records);
  }
  size_t points = 0;
  for (const std::vector<double>& r : residuals.Curves) points += r.size();
  s.Freedom = static_cast<double>(points) - static_cast<double>(n);
  if (n == 0 || !(s.Freedom > 0) || residuals.Status != 0) return s;
  if (static_cast<double>(n) * static_cast<double>(points) > kMaxDerivativeEntries) {
    s.Skipped = true;
    return s;
  }
  s.Variance = residuals.ChiSquare / s.Freedom;
  s.ParameterFreedom.assign(n, s.Freedom);
  if (!residualModel) {
    const auto jacobian = GroupJacobian(first, last, curves, records, s.Params, control);
    s.White = WhiteCovarianceOfGram(s.Variance, GramMatrix(jacobian, n), n);
    s.Honest = s.White;
    return s;
  }
  if (!together)
    derivatives = GroupJacobianAndStartSlopes(first, last, curves, records, s.Params, control);
  const GroupFitData fit{residuals.Curves, derivatives.Jacobian, residuals.Split, n,
                         derivatives.StartSlopes};
  // J'J, the curves' scores and the error model's sums, in one pass over the group.
  const GroupTerms terms = GatherGroupTerms(fit);
  s.White = WhiteCovarianceOfGram(s.Variance, terms.Gram, n);
  const ResidualModel model = EstimateResidualModel(fit, terms);
  SandwichPair sandwich = SandwichCovariances(model, s.Variance, fit, terms);
  s.Honest = std::move(sandwich.Honest);
  if (!s.Honest.empty()) CurveLevelFreedom(sandwich.Pointwise, residuals.Curves.size(), s);
  if (s.Honest.empty()) s.Honest = s.White;
  WidenByCurveScores(terms, s);
  return s;
}

// The variance inflation of a combination g of the parameters (g' C g under each model),
// never below 1.
double Inflation(const GroupStatistics& s, const std::vector<std::pair<size_t, double>>& g) {
  const size_t n = s.Params.size();
  double honest = 0, white = 0;
  for (const auto& [i, gi] : g)
    for (const auto& [j, gj] : g) {
      honest += gi * gj * Entry(s.Honest, n, i, j);
      white += gi * gj * Entry(s.White, n, i, j);
    }
  return white > 0 && honest > white ? honest / white : 1.0;
}

// Where block `block` of record r takes its value from: its link target or r itself.
int SourceRecord(std::span<const TCurveKinetics> records, int r, int block) {
  const TCurveKinetics& record = records[static_cast<size_t>(r)];
  return FollowsOtherCurve(record, block, r, records.size()) ? record.Block(block).LinkTarget : r;
}

// KD's interval from that of the one rate constant that is free, the other held.
ParameterInterval KdFromOneRate(const ParameterInterval& rate, bool kaFree, double ka, double kd) {
  ParameterInterval ci;
  ci.Computed = rate.Computed;
  if (kaFree) {  // KD falls as ka rises
    ci.LowDetermined = rate.HighDetermined && rate.High > 0;
    ci.HighDetermined = rate.LowDetermined && rate.Low > 0;
    ci.Low = ci.LowDetermined ? kd / rate.High : 0;
    ci.High = ci.HighDetermined ? kd / rate.Low : 0;
  } else if (ka > 0) {
    ci.LowDetermined = rate.LowDetermined;
    ci.HighDetermined = rate.HighDetermined;
    ci.Low = rate.Low / ka;
    ci.High = rate.High / ka;
  }
  return ci;
}

struct GroupOutcome {
  std::map<std::pair<int, int>, size_t> Index;  // (record, block) -> free parameter
  std::vector<ParameterInterval> Ci;
  std::map<std::pair<int, int>, ParameterInterval> KdCi;  // (ka record, kd record)
};

void ProfileGroup(GroupContext& g, const GroupStatistics& s, GroupOutcome& out) {
  const size_t n = s.Params.size();
  const auto base = [&](size_t j) {
    const double t = StudentT975(s.ParameterFreedom[j]);
    return s.Variance * t * t;
  };
  for (size_t j = 0; j < n && !g.Stopped; ++j) {
    const double c = Inflation(s, {{j, 1.0}});
    const double sd = std::sqrt(std::max(Entry(s.Honest, n, j, j), Entry(s.White, n, j, j)));
    out.Ci[j] = ProfileBlock(g, s.Params[j].Curve, s.Params[j].Parameter, sd, c * base(j));
  }
  for (auto& [pair, ci] : out.KdCi) {
    if (g.Stopped) return;
    const auto ka = out.Index.find({pair.first, BlockKa});
    const auto kd = out.Index.find({pair.second, BlockKd});
    const double kaValue = g.Record(pair.first).Value(BlockKa);
    const double kdValue = g.Record(pair.second).Value(BlockKd);
    if (ka == out.Index.end() || kd == out.Index.end()) {
      const bool kaFree = ka != out.Index.end();
      ci = KdFromOneRate(out.Ci[kaFree ? ka->second : kd->second], kaFree, kaValue, kdValue);
      continue;
    }
    if (!(kaValue > 0)) {  // no binding: KD says nothing
      ci = ParameterInterval{0, 0, 1, 0, 0};
      continue;
    }
    const std::vector<std::pair<size_t, double>> gradient = {
        {ka->second, -kdValue / (kaValue * kaValue)}, {kd->second, 1 / kaValue}};
    double variance = 0;
    for (const auto& [i, gi] : gradient)
      for (const auto& [k, gk] : gradient) variance += gi * gk * Entry(s.Honest, n, i, k);
    const double relativeSdKa =
        std::sqrt(std::max(Entry(s.Honest, n, ka->second, ka->second), 0.0)) / kaValue;
    ci = ProfileKd(g, pair.first, pair.second, std::sqrt(std::max(variance, 0.0)), relativeSdKa,
                   Inflation(s, gradient) * std::max(base(ka->second), base(kd->second)));
  }
}

// Writes one group's sds, intervals and ka-kd covariances into the records, and the same
// into the blocks that follow the group's free ones.
void StoreGroup(const GroupStatistics& s, const GroupOutcome& out, std::span<const int> members,
                std::span<TCurveKinetics> records) {
  const size_t n = s.Params.size();
  for (size_t j = 0; j < n; ++j) {
    ParameterBlock& b =
        records[static_cast<size_t>(s.Params[j].Curve)].Block(s.Params[j].Parameter);
    const double white = Entry(s.White, n, j, j);
    b.SdAsymptotic = white > 0 ? std::sqrt(white) : 0;
    b.Sd = std::sqrt(std::max(Entry(s.Honest, n, j, j), std::max(white, 0.0)));
    b.Ci = out.Ci[j];
  }
  for (int r : members) {
    TCurveKinetics& record = records[static_cast<size_t>(r)];
    for (int block = 0; block < kBlockCount; ++block) {
      const int source = SourceRecord(records, r, block);
      if (source == r) continue;
      const ParameterBlock& from = records[static_cast<size_t>(source)].Block(block);
      record.Block(block).Sd = from.Sd;
      record.Block(block).SdAsymptotic = from.SdAsymptotic;
      record.Block(block).Ci = from.Ci;
    }
    const auto ka = out.Index.find({SourceRecord(records, r, BlockKa), BlockKa});
    const auto kd = out.Index.find({SourceRecord(records, r, BlockKd), BlockKd});
    if (ka != out.Index.end() && kd != out.Index.end()) {
      record.KaKdCovariance = Entry(s.Honest, n, ka->second, kd->second);
      record.KaKdCovarianceAsymptotic = Entry(s.White, n, ka->second, kd->second);
    }
    record.SecondKDSd = SecondKDSd(record, [&](int a, int b) {
      const auto i = out.Index.find({SourceRecord(records, r, a), a});
      const auto k = out.Index.find({SourceRecord(records, r, b), b});
      if (i == out.Index.end() || k == out.Index.end()) return 0.0;
      return Entry(s.Honest, n, i->second, k->second);
    });
    const auto kdCi =
        out.KdCi.find({SourceRecord(records, r, BlockKa), SourceRecord(records, r, BlockKd)});
    record.KdCi = kdCi != out.KdCi.end() ? kdCi->second : ParameterInterval{};
  }
}

// The group's members, its parameter index and the KD pairs to profile.
GroupOutcome PlanGroup(const GroupStatistics& s, int first, int last, const KineticCurves& curves,
                       std::span<const TCurveKinetics> records, std::vector<int>& members) {
  GroupOutcome out;
  for (size_t j = 0; j < s.Params.size(); ++j)
    out.Index[{s.Params[j].Curve, s.Params[j].Parameter}] = j;
  out.Ci.assign(s.Params.size(), ParameterInterval{});
  for (int k = first; k <= last; ++k) {
    if (!curves.Includes(k)) continue;
    const int r = curves.RecordOf[static_cast<size_t>(k)];
    members.push_back(r);
    if (!HasKD(records[static_cast<size_t>(r)])) continue;
    const int ka = SourceRecord(records, r, BlockKa);
    const int kd = SourceRecord(records, r, BlockKd);
    if (out.Index.count({ka, BlockKa}) || out.Index.count({kd, BlockKd}))
      out.KdCi[{ka, kd}] = ParameterInterval{};
  }
  return out;
}

KineticCurves GroupCurves(const KineticCurves& curves, std::vector<uint8_t>& mask) {
  KineticCurves g = curves;
  for (size_t k = 0; k < mask.size(); ++k)
    if (!curves.Includes(static_cast<int>(k))) mask[k] = 0;
  g.Include = mask;
  return g;
}

}  // namespace

IntervalRunResult ComputeKineticUncertainties(int first, int last, const KineticCurves& curves,
                                              const FitControl& control,
                                              std::span<TCurveKinetics> records,
                                              const IntervalOptions& options,
                                              const IntervalStopFunction& stop) {
  IntervalRunResult result;
  if (!curves.Consistent(first, last, records.size())) return result;
  auto groups = GroupMasks(first, last, curves, records);
  std::vector<TCurveKinetics> work;
  result.Completed = !groups.empty();
  for (std::vector<uint8_t>& mask : groups) {
    const KineticCurves g = GroupCurves(curves, mask);
    const GroupStatistics s = Statistics(first, last, g, control, records, options.ResidualModel);
    if (s.Params.empty()) continue;
    if (s.Skipped) {
      for (const FitParam& param : s.Params) {
        ParameterBlock& b = records[static_cast<size_t>(param.Curve)].Block(param.Parameter);
        b.SdAsymptotic = b.Sd;
        b.Ci = {};
      }
      result.Completed = false;
      continue;
    }
    std::vector<int> members;
    GroupOutcome out = PlanGroup(s, first, last, g, records, members);
    if (options.Profiles && !result.Stopped && s.Variance > 0) {
      if (work.empty()) work.assign(records.begin(), records.end());
      GroupContext context{first, last, g, control, std::move(work), members, {}, 0, &stop};
      for (int r : members) context.Optimum.push_back(records[static_cast<size_t>(r)]);
      context.ChiMin = s.Variance * s.Freedom;
      ProfileGroup(context, s, out);
      context.Restore();
      work = std::move(context.Work);
      result.Refits += context.Refits;
      if (context.Stopped) {
        result.Completed = false;
        result.Stopped = true;
        out.Ci.assign(s.Params.size(), ParameterInterval{});
        for (auto& entry : out.KdCi) entry.second = ParameterInterval{};
      }
    }
    StoreGroup(s, out, members, records);
  }
  return result;
}

double EstimateIntervalCost(int first, int last, const KineticCurves& curves,
                            std::span<const TCurveKinetics> records) {
  if (!curves.Consistent(first, last, records.size())) return 0;
  double cost = 0;
  for (const std::vector<uint8_t>& mask : GroupMasks(first, last, curves, records)) {
    double samples = 0, free = 0, pairs = 0;
    for (int k = first; k <= last; ++k) {
      if (!mask[static_cast<size_t>(k)]) continue;
      const int r = curves.RecordOf[static_cast<size_t>(k)];
      const TCurveKinetics& record = records[static_cast<size_t>(r)];
      samples += curves.PointCount[static_cast<size_t>(k)];
      for (int b = 1; b < kBlockCount; ++b)
        if (record.Block(b).Fit && !FollowsOtherCurve(record, b, r, records.size())) ++free;
      if (record.Block(BlockKa).Fit && !FollowsOtherCurve(record, BlockKa, r, records.size()))
        ++pairs;
    }
    cost += (30 * free + 150 * pairs) * samples * (free + 1);
  }
  return cost;
}

}  // namespace delvorin
