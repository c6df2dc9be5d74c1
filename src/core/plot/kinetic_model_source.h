// The fitted kinetic models of the loaded curves as a graph reads them: a ModelSource over
// the per-curve records of CurveInfo::Kinetics, evaluated with the models of
// fit/kinetic_model.h.
#pragma once

#include <vector>

#include "core/plot/model_source.h"
#include "fit/kinetic_record.h"

namespace delvorin {

class Analysis;

// A source over `records` (indexed by loaded curve). The vector is read at every call, so
// it may be refilled between drawings; it must outlive the source. A loaded curve outside
// the vector has no model; a record with an unknown model type is described as type 0.
// With `analysis`, a single-cycle curve's model follows its injection steps
// (CurveStepSchedule), read at every call as the records are.
ModelSource KineticModelSource(const std::vector<TCurveKinetics>* records,
                               const Analysis* analysis = nullptr);

// The model of one record with the times, the bulk jump and the type a graph asks for:
// the record's other parameters, ts and te from `model`, J = 0 when NoBulkJump.
TCurveKinetics RecordForDrawing(const TCurveKinetics& record, const ModelParameters& model);

}  // namespace delvorin
