// The per-curve kinetic record: the parameters of one sensorgram's model, their fit and
// link settings, and the statistics of the last fit. One record per loaded curve; the
// caller owns the array and passes it to the models, the estimates and the fit engine.
//
// The field layout is the one the method file writes, block by block and then the tail.
// A record is all zeros when created (no model, every parameter 0, nothing free or linked).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fit/parameter_interval.h"

namespace delvorin {

// Block numbers of the parameters, in record order. The first nine are those of the three
// original models, which every record in use writes to the method file; the blocks after
// them belong to later models (and the drift) and are written only for the records that
// use them, so that a file of the original models reads and writes as it always has.
enum KineticBlock : int {
  BlockConc = 0,    // analyte concentration C (M), never fitted
  BlockKm = 1,      // mass-transport coefficient km (RU/(M s))
  BlockKa = 2,      // association rate constant ka (1/(M s))
  BlockKd = 3,      // dissociation rate constant kd (1/s)
  BlockRmax = 4,    // maximum response Rmax (RU)
  BlockStart = 5,   // injection start time ts (s)
  BlockStop = 6,    // injection end time te (s)
  BlockJump = 7,    // bulk refractive-index jump J during the injection (RU)
  BlockA0 = 8,      // response at the injection end A0, dissociation-only model (RU)
  BlockKa2 = 9,     // second site's association rate constant (1/(M s))
  BlockKd2 = 10,    // second site's dissociation rate constant (1/s)
  BlockRmax2 = 11,  // second site's maximum response (RU)
  BlockKf = 12,     // forward rate of a conformational change (1/s)
  BlockKr = 13,     // its reverse rate (1/s)
  BlockDrift = 14,  // baseline drift after the injection start (RU/s)
  // With one bulk jump per injection step, the jump during the second step (the first step's
  // is BlockJump), the third's at BlockStepJump2 + 1, and so on to the twentieth (RU).
  BlockStepJump2 = 15,
};
// The steps that carry a jump block of their own: all but the first.
inline constexpr int kStepJumpBlocks = 19;
inline constexpr int kBlockCount = BlockStepJump2 + kStepJumpBlocks;
// The bulk jump block of injection step `step` (0 for the first).
inline constexpr int StepJumpBlock(int step) {
  return step <= 0 ? BlockJump : BlockStepJump2 + step - 1;
}
// The blocks every record in use writes, 0 .. kOriginalBlockCount - 1.
inline constexpr int kOriginalBlockCount = 9;

// Method-file keys of the blocks, in block order.
inline constexpr std::array<const char*, kBlockCount> kBlockKeys = {
    "KinConc",   "KinKm",     "KinKa",     "KinKd",     "KinRmax",   "KinStart",  "KinStop",
    "KinJump",   "KinA0",     "KinKa2",    "KinKd2",    "KinRmax2",  "KinKf",     "KinKr",
    "KinDrift",  "KinJump2",  "KinJump3",  "KinJump4",  "KinJump5",  "KinJump6",  "KinJump7",
    "KinJump8",  "KinJump9",  "KinJump10", "KinJump11", "KinJump12", "KinJump13", "KinJump14",
    "KinJump15", "KinJump16", "KinJump17", "KinJump18", "KinJump19", "KinJump20"};

// Short lower-case names of the blocks, in block order, as reports name the parameters.
inline constexpr std::array<const char*, kBlockCount> kBlockShortNames = {
    "conc",   "km",     "ka",     "kd",     "rmax",   "start",  "stop",   "jump",   "a0",
    "ka2",    "kd2",    "rmax2",  "kf",     "kr",     "drift",  "jump2",  "jump3",  "jump4",
    "jump5",  "jump6",  "jump7",  "jump8",  "jump9",  "jump10", "jump11", "jump12", "jump13",
    "jump14", "jump15", "jump16", "jump17", "jump18", "jump19", "jump20"};
inline const char* BlockShortName(int block) {
  return block >= 0 && block < kBlockCount ? kBlockShortNames[static_cast<std::size_t>(block)]
                                           : "?";
}

// Model types.
enum KineticModelType : int32_t {
  ModelNone = 0,
  ModelDissociation = 1,   // "kd": dissociation only
  ModelBinding = 2,        // "ka kd": 1:1 association and dissociation
  ModelMassTransport = 3,  // "km ka kd": 1:1 binding limited by mass transport
  ModelTwoSite = 4,        // "2 sites": two independent kinds of 1:1 sites
  ModelTwoState = 5,       // "2 state": 1:1 binding followed by a conformational change
};

inline constexpr int kBlockTextSize = 71;  // 70 characters and the terminating NUL

struct ParameterBlock {
  double Value = 0;
  double Sd = 0;           // from the last fit; 0 when not computed
  int32_t LinkTarget = 0;  // loaded curve whose same block this block follows when linked
  uint8_t Fit = 0;         // 1 = free in the fit
  uint8_t Linked = 0;      // 1 = the value follows the link target
  uint8_t FitSetByUser = 0;
  uint8_t LinkSetByUser = 0;
  uint8_t Estimate = 0;            // 1 = the next estimate replaces the value
  char Text[kBlockTextSize] = {};  // NUL-terminated display text of the value
  // Not written to the method file: the sd of white, independent noise that the last fit's
  // curvature gives (Sd may be larger where the residuals show correlated noise), and the
  // 95 % interval of the value.
  double SdAsymptotic = 0;
  ParameterInterval Ci;

  // The display text, read no further than the array even without its NUL.
  std::string DisplayText() const { return std::string(Text, strnlen(Text, sizeof Text)); }
};

struct TCurveKinetics {
  std::array<ParameterBlock, kBlockCount> Blocks{};
  double KaKdCovariance = 0;  // of the fitted ka and kd; 0 when not both free
  double SumOfSquares = 0;    // of this curve's residuals in the last chi-square
  int32_t ModelType = ModelNone;
  int32_t TableRow = 0;
  int32_t PointsUsed = 0;
  int32_t ParametersUsed = 0;
  // Not written to the method file: the covariance of ka and kd under white, independent
  // noise (as SdAsymptotic beside Sd), the 95 % interval of KD = kd / ka, and how the fit of
  // this curve's group of parameters (the curves that links join) last ended.
  double KaKdCovarianceAsymptotic = 0;
  ParameterInterval KdCi;
  // Not written to the method file either: the first-order sd of the model's second KD (the
  // second site's kd2 / ka2, or the overall KD of a two-state binding) from the last fit's
  // covariance; 0 when not known.
  double SecondKDSd = 0;
  uint8_t GroupFitted = 0;  // 1 = GroupStatus holds the status of the group's last fit
  int32_t GroupStatus = 0;  // fit_status.h

  double Value(int block) const { return Blocks[static_cast<std::size_t>(block)].Value; }
  ParameterBlock& Block(int block) { return Blocks[static_cast<std::size_t>(block)]; }
  const ParameterBlock& Block(int block) const { return Blocks[static_cast<std::size_t>(block)]; }
};

// Whether the record's model number is that of a known model (fit/model_description.h);
// any other number (a damaged method file) is treated as no model.
bool HasModel(const TCurveKinetics& record);

}  // namespace delvorin
