// The curves that the fit and the estimates read: the point tables of the kinetics slot,
// passed in by the caller, who keeps them alive for the call.
//
// Position k's points are X[XRow(k) * Capacity + i] and Y[YRow(k) * Capacity + i] for i
// below PointCount[k], the row of position k being k itself unless a row map gives another
// (a slot that reads rows of its input's tables); RecordOf[k] is the loaded curve of
// position k, whose TCurveKinetics record is records[RecordOf[k]].
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fit/injection_steps.h"

namespace delvorin {

struct KineticCurves {
  std::span<const double> X;            // seconds
  std::span<const double> Y;            // response units
  std::span<const int32_t> PointCount;  // one per position
  std::span<const int32_t> RecordOf;    // one per position
  int Capacity = 0;
  // The positions that take part in a fit: empty for all, otherwise one flag per position.
  // A fit of one group of linked curves leaves the other curves of its range untouched.
  std::span<const uint8_t> Include;
  // The injection steps of each record (indexed by record, as RecordOf gives it): empty when
  // no curve has steps; a record whose schedule is empty has one injection.
  std::span<const StepSchedule> Steps;
  // The rows of X and Y that positions read: empty for row k, else one per position.
  std::span<const int32_t> XRows;
  std::span<const int32_t> YRows;

  // The steps of a record, or null when it has one injection.
  const StepSchedule* StepsOf(int record) const {
    if (record < 0 || static_cast<size_t>(record) >= Steps.size()) return nullptr;
    const StepSchedule& s = Steps[static_cast<size_t>(record)];
    return s.Empty() ? nullptr : &s;
  }

  bool Includes(int k) const { return Include.empty() || Include[static_cast<size_t>(k)] != 0; }

  int Count() const { return static_cast<int>(PointCount.size()); }
  size_t Offset(int k) const { return static_cast<size_t>(k) * static_cast<size_t>(Capacity); }
  static int RowIn(std::span<const int32_t> rows, int k) {
    return rows.empty() ? k : rows[static_cast<size_t>(k)];
  }
  const double* XOf(int k) const { return X.data() + Offset(RowIn(XRows, k)); }
  const double* YOf(int k) const { return Y.data() + Offset(RowIn(YRows, k)); }

  // Whether positions first..last can be read safely with recordCount records: the tables
  // hold every row read, every point count lies in [0, Capacity], every record index exists
  // and no loaded curve takes two positions.
  bool Consistent(int first, int last, size_t recordCount) const;
};

}  // namespace delvorin
