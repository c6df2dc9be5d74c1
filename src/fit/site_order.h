// Keeps the labels of a two-site fit stable: site 1 is the site with the smaller kd. After a
// fit the sites of each record of the "2 sites" model are swapped where needed, their
// blocks whole (values, sds, intervals, texts, fit and link flags).
#pragma once

#include <span>

#include "fit/kinetic_curves.h"
#include "fit/kinetic_record.h"

namespace delvorin {

// Orders the sites of the records of positions first..last that take part in the fit.
// A record whose two sites the user set apart (one fixed or linked and the other not, or
// linked to different curves) keeps them as they are: the user said which is which.
// Returns whether any record swapped.
bool OrderFittedSites(int first, int last, const KineticCurves& curves,
                      std::span<TCurveKinetics> records);

}  // namespace delvorin
