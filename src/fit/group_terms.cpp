#include "fit/group_terms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "fit/exp_kernel.h"
#include "fit/lane_clones.h"

namespace delvorin {
namespace {

// Whether the start slopes match the derivatives curve by curve.
bool SlopesMatch(const GroupFitData& fit) {
  const size_t g = fit.Jacobian.size();
  if (fit.StartSlope.size() != g || fit.Split.size() != g || fit.Params == 0) return false;
  for (size_t c = 0; c < g; ++c)
    if (fit.Jacobian[c].size() != fit.StartSlope[c].size() * fit.Params) return false;
  return true;
}

// Whether the residuals match the derivatives curve by curve.
bool ResidualsMatch(const GroupFitData& fit) {
  const size_t g = fit.Jacobian.size();
  if (fit.Residuals.size() != g || fit.Params == 0) return false;
  for (size_t c = 0; c < g; ++c)
    if (fit.Jacobian[c].size() != fit.Residuals[c].size() * fit.Params) return false;
  return true;
}

// The products of the residuals at lags 0, 1 and 2 of one curve, added to sum in sample
// order, and their counts.
void AddCurveLags(const std::vector<double>& r, double (&sum)[3], double (&count)[3]) {
  const size_t size = r.size();
  for (size_t t = 0; t < size; ++t) {
    sum[0] += r[t] * r[t];
    if (t + 1 < size) sum[1] += r[t] * r[t + 1];
    if (t + 2 < size) sum[2] += r[t] * r[t + 2];
  }
  for (size_t lag = 0; lag < 3; ++lag)
    if (size > lag) count[lag] += static_cast<double>(size - lag);
}

// Accumulators of one curve's sums, apart from the derivatives they read.
struct RowSums {
  double* __restrict Part[2];  // before and from the split
  double* __restrict Score;
  double* __restrict SlopeScore;
  double* __restrict Gram;  // upper triangle
  uint8_t* __restrict Acts;
};

// One curve's rows, sample by sample, for any number of parameters.
void AddRows(const double* jc, const double* r, const double* d, size_t samples, size_t split,
             size_t n, const RowSums& sums) {
  for (size_t t = 0; t < samples; ++t) {
    const double* row = jc + t * n;
    const double rt = r != nullptr ? r[t] : 0;
    double* part = sums.Part[t >= split ? 1 : 0];
    for (size_t j = 0; j < n; ++j) {
      part[j] += row[j];
      sums.Score[j] += row[j] * rt;
      sums.Acts[j] |= row[j] != 0 ? 1 : 0;
    }
    if (d != nullptr)
      for (size_t j = 0; j < n; ++j) sums.SlopeScore[j] += row[j] * d[t];
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i; j < n; ++j) sums.Gram[i * n + j] += row[i] * row[j];
  }
}

double FoldLanes(const Double4& v) {
  return ((v[0] + v[1]) + v[2]) + v[3];
}

// AddRows for N parameters, four samples at a time: each sum in four lanes (sample t in
// lane t mod 4) folded at the end, in a quarter of the operations; the last block's missing
// samples are zeros, which add nothing. The sums are those of sample by sample to rounding.
template <size_t N>
void AddRowLanes(const double* jc, const double* r, const double* d, size_t samples, size_t split,
                 const RowSums& sums) {
  constexpr size_t kPairs = N * (N + 1) / 2;
  Double4 rows[N], before[N] = {}, after[N] = {}, score[N] = {}, slope[N] = {}, gram[kPairs] = {};
  Bits4 acts[N] = {};
  const Double4 zero = {};
  const Double4 first = {0, 1, 2, 3};
  for (size_t t = 0; t < samples; t += 4) {
    const size_t used = std::min<size_t>(4, samples - t);
    Double4 rt = {}, dt = {}, index = {};
    if (used == 4) {
      // A whole block, its lanes put together in registers: lanes stored one by one and
      // read back whole would wait on the stores in every block.
      const double* block = jc + t * N;
      for (size_t j = 0; j < N; ++j)
        rows[j] = Double4{block[j], block[N + j], block[2 * N + j], block[3 * N + j]};
      if (r != nullptr) std::memcpy(&rt, r + t, sizeof rt);
      if (d != nullptr) std::memcpy(&dt, d + t, sizeof dt);
      index = first + static_cast<double>(t);
    } else {
      for (size_t j = 0; j < N; ++j) rows[j] = zero;
      for (size_t l = 0; l < used; ++l) {
        const double* row = jc + (t + l) * N;
        for (size_t j = 0; j < N; ++j) rows[j][l] = row[j];
        rt[l] = r != nullptr ? r[t + l] : 0;
        dt[l] = d != nullptr ? d[t + l] : 0;
        index[l] = static_cast<double>(t + l);
      }
    }
    const auto early = index < static_cast<double>(split);
    size_t k = 0;
    for (size_t i = 0; i < N; ++i) {
      before[i] += early ? rows[i] : zero;
      after[i] += early ? zero : rows[i];
      score[i] += rows[i] * rt;
      slope[i] += rows[i] * dt;
      acts[i] |= __builtin_bit_cast(Bits4, rows[i] != zero);
      for (size_t j = i; j < N; ++j) gram[k++] += rows[i] * rows[j];
    }
  }
  size_t k = 0;
  for (size_t i = 0; i < N; ++i) {
    sums.Part[0][i] += FoldLanes(before[i]);
    sums.Part[1][i] += FoldLanes(after[i]);
    sums.Score[i] += FoldLanes(score[i]);
    if (d != nullptr) sums.SlopeScore[i] += FoldLanes(slope[i]);
    sums.Acts[i] |= (acts[i][0] | acts[i][1] | acts[i][2] | acts[i][3]) != 0 ? 1 : 0;
    for (size_t j = i; j < N; ++j) sums.Gram[i * N + j] += FoldLanes(gram[k++]);
  }
}

// One curve's rows: in lanes for the parameter counts of the usual groups (a rate pair and
// a capacity, with a second site or state, a drift), any other count sample by sample.
DELVORIN_LANE_CLONES
void AddCurveRows(const double* jc, const double* r, const double* d, size_t samples, size_t split,
                  size_t n, const RowSums& sums) {
  switch (n) {
    case 1:
      return AddRowLanes<1>(jc, r, d, samples, split, sums);
    case 2:
      return AddRowLanes<2>(jc, r, d, samples, split, sums);
    case 3:
      return AddRowLanes<3>(jc, r, d, samples, split, sums);
    case 4:
      return AddRowLanes<4>(jc, r, d, samples, split, sums);
    case 5:
      return AddRowLanes<5>(jc, r, d, samples, split, sums);
    case 6:
      return AddRowLanes<6>(jc, r, d, samples, split, sums);
    default:
      return AddRows(jc, r, d, samples, split, n, sums);
  }
}

// The scalar sums of one curve: per part, of its residuals and start slopes; over the whole
// curve, of the slopes' squares and their products with the residuals and, where `lags` is
// given, the residuals' products at lags 0, 1 and 2 (AddCurveLags). Each sum takes its
// terms in sample order, as one sample at a time would, the sums side by side in registers.
void AddCurveSums(const double* r, const double* d, size_t samples, size_t split, CurveTerms& terms,
                  double (*lags)[3], double (*counts)[3]) {
  double norm = terms.SlopeNorm, projection = terms.SlopeProjection;
  double lag0 = 0, lag1 = 0, lag2 = 0;
  if (lags != nullptr) {
    lag0 = (*lags)[0];
    lag1 = (*lags)[1];
    lag2 = (*lags)[2];
  }
  for (size_t p = 0; p < 2; ++p) {
    const size_t from = p == 0 ? 0 : split, to = p == 0 ? split : samples;
    double residual = terms.PartResidual[p], slope = terms.PartSlope[p];
    for (size_t t = from; t < to; ++t) {
      const double rt = r != nullptr ? r[t] : 0;
      residual += rt;
      if (d != nullptr) {
        slope += d[t];
        norm += d[t] * d[t];
        projection += d[t] * rt;
      }
      if (lags != nullptr) {
        lag0 += rt * rt;
        if (t + 1 < samples) lag1 += rt * r[t + 1];
        if (t + 2 < samples) lag2 += rt * r[t + 2];
      }
    }
    // Ones added one by one from a whole number: the count, exactly.
    terms.PartCount[p] += static_cast<double>(to - from);
    terms.PartResidual[p] = residual;
    if (d != nullptr) terms.PartSlope[p] = slope;
  }
  if (d != nullptr) {
    terms.SlopeNorm = norm;
    terms.SlopeProjection = projection;
  }
  if (lags != nullptr) {
    (*lags)[0] = lag0;
    (*lags)[1] = lag1;
    (*lags)[2] = lag2;
    for (size_t lag = 0; lag < 3; ++lag)
      if (samples > lag) (*counts)[lag] += static_cast<double>(samples - lag);
  }
}

// One curve's sums over its samples, the J'J of its rows added to gram (upper triangle);
// with `lags`, the products of its residuals at lags 0 to 2 added there (AddCurveLags).
void GatherCurve(const GroupFitData& fit, size_t c, bool slopes, std::vector<double>& gram,
                 CurveTerms& terms, double (*lags)[3], double (*counts)[3]) {
  const size_t n = fit.Params;
  const std::vector<double>& jc = fit.Jacobian[c];
  const size_t samples = n > 0 ? jc.size() / n : 0;
  const double* r = c < fit.Residuals.size() && fit.Residuals[c].size() >= samples
                        ? fit.Residuals[c].data()
                        : nullptr;
  const double* d = slopes ? fit.StartSlope[c].data() : nullptr;
  const size_t split = std::min(c < fit.Split.size() ? fit.Split[c] : samples, samples);
  std::vector<double> part0(n, 0), part1(n, 0), score(n, 0), slopeScore(n, 0);
  std::vector<uint8_t> acts(n, 0);
  const RowSums sums{
      {part0.data(), part1.data()}, score.data(), slopeScore.data(), gram.data(), acts.data()};
  AddCurveRows(jc.data(), r, d, samples, split, n, sums);
  AddCurveSums(r, d, samples, split, terms, lags, counts);
  terms.PartRows[0] = std::move(part0);
  terms.PartRows[1] = std::move(part1);
  terms.Score = std::move(score);
  terms.Acts.assign(acts.begin(), acts.end());
  if (slopes) terms.SlopeScore = std::move(slopeScore);
}

// SlopeNeighbours of up to four curves side by side, one per lane (a curve's lane reads
// zeros past its end, which add nothing): each lane the numbers of the curve alone, four
// filters' dependent chains overlapping. out[l] is meaningful for the curves given.
DELVORIN_LANE_CLONES
void FilterLanes(std::span<const std::vector<double>> curves, size_t length, double rho,
                 double* out) {
  Double4 neighbours = {}, filtered = {};
  const double* d[4] = {nullptr, nullptr, nullptr, nullptr};
  size_t size[4] = {0, 0, 0, 0};
  for (size_t l = 0; l < curves.size() && l < 4; ++l) {
    d[l] = curves[l].data();
    size[l] = curves[l].size();
  }
  // A lane without a curve repeats the first lane's (lanes never mix); its sum is not used.
  for (size_t l = curves.size(); l < 4; ++l) {
    d[l] = d[0];
    size[l] = size[0];
  }
  // Where every lane's curve goes on, the lanes are put together in registers (lanes
  // stored one by one and read back whole would wait on the stores in every sample).
  const size_t common = *std::min_element(size, size + 4);
  size_t t = 0;
  for (; t < common; ++t) {
    const Double4 v = {d[0][t], d[1][t], d[2][t], d[3][t]};
    neighbours += 2 * v * filtered;
    filtered = rho * (filtered + v);
  }
  for (; t < length; ++t) {
    Double4 v;
    for (size_t l = 0; l < 4; ++l) v[l] = t < size[l] ? d[l][t] : 0.0;
    neighbours += 2 * v * filtered;
    filtered = rho * (filtered + v);
  }
  for (size_t l = 0; l < 4; ++l) out[l] = neighbours[l];
}

// The upper triangle of J'J mirrored into the lower.
void Mirror(std::vector<double>& gram, size_t n) {
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < i; ++j) gram[i * n + j] = gram[j * n + i];
}

}  // namespace

GroupTerms GatherGroupTerms(const GroupFitData& fit) {
  GroupTerms terms;
  const size_t n = fit.Params, g = fit.Jacobian.size();
  terms.Params = n;
  terms.Slopes = SlopesMatch(fit);
  terms.Residuals = ResidualsMatch(fit);
  terms.Gram.assign(n * n, 0);
  terms.Curves.resize(g);
  // Where the residuals match the derivatives, their lag products come with each curve's
  // other sums (the same products in the same order); otherwise from a pass of their own.
  double sum[3] = {0, 0, 0}, count[3] = {0, 0, 0};
  for (size_t c = 0; c < g; ++c)
    GatherCurve(fit, c, terms.Slopes, terms.Gram, terms.Curves[c], terms.Residuals ? &sum : nullptr,
                terms.Residuals ? &count : nullptr);
  Mirror(terms.Gram, n);
  // J'J as the caller has it (GramMatrix, the same sums), not summed again.
  if (fit.Gram.size() == n * n) terms.Gram.assign(fit.Gram.begin(), fit.Gram.end());
  if (!terms.Residuals)
    for (const std::vector<double>& r : fit.Residuals) AddCurveLags(r, sum, count);
  for (size_t lag = 0; lag < 3; ++lag) terms.Lag[lag] = count[lag] > 0 ? sum[lag] / count[lag] : 0;
  return terms;
}

std::vector<double> GroupGram(std::span<const std::vector<double>> jacobian, size_t n) {
  const GroupFitData fit{{}, jacobian, {}, n};
  return GatherGroupTerms(fit).Gram;
}

double SlopeNeighbours(const std::vector<double>& d, double rho) {
  return SlopeNeighboursOfCurves(std::span(&d, 1), rho)[0];
}

std::vector<double> SlopeNeighboursOfCurves(std::span<const std::vector<double>> slopes,
                                            double rho) {
  std::vector<double> out(slopes.size(), 0);
  for (size_t c = 0; c < slopes.size(); c += 4) {
    const size_t used = std::min<size_t>(4, slopes.size() - c);
    size_t length = 0;
    for (size_t l = 0; l < used; ++l) length = std::max(length, slopes[c + l].size());
    double lanes[4];
    FilterLanes(slopes.subspan(c, used), length, rho, lanes);
    std::copy_n(lanes, used, out.begin() + static_cast<long>(c));
  }
  return out;
}

}  // namespace delvorin
