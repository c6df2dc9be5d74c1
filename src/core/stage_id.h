// Stage numbers of the curve store and the fixed facts that go with each stage.
#pragma once

#include <array>
#include <string_view>

namespace delvorin {

// Slots of the curve store. Slot 13 exists in every table and is never filled.
enum StageId : int {
  StageRaw = 0,
  StageCut = 1,
  StageZero = 2,
  StageCrop = 3,
  StageAlign = 4,
  StageReference = 5,
  StageSolvent = 6,
  StageBlank = 7,
  StageScale = 8,
  StageBound = 9,
  StageAffinity = 10,
  StageKinetics = 11,
  StageResult = 12,
};

inline constexpr int kSlotCount = 14;  // slots 0..13
inline constexpr int kLastStage = StageResult;
inline constexpr int kNoPendingStage = 14;  // PendingStage value meaning "no delayed run"

// Graph titles of the stage slots.
inline constexpr std::array<std::string_view, kSlotCount> StageTitle = {
    "Data",    "Data",   "Zeroed", "Cropped", "Aligned",  "Referenced", "DMSO",
    "Blanked", "Scaled", "",       "",        "Kinetics", "Result",     ""};

// A stage drops a point whose HideLevel is at or above its drop level. The reference and
// solvent stages (and the blank stage with "Closest") take 14 minus their input slot.
inline constexpr int kDropLevelCut = 13;
inline constexpr int kDropLevelZero = 12;
inline constexpr int kDropLevelCrop = 11;
inline constexpr int kDropLevelAlign = 10;
inline constexpr int kDropLevelBlankAverage = 7;
inline constexpr int kDropLevelScale = 6;
inline constexpr int kDropLevelKinetics = 3;
inline constexpr int kDropLevelResult = 2;
constexpr int DropLevelAfterInput(int inputSlot) {
  return 14 - inputSlot;
}

}  // namespace delvorin
