// The small pieces every part of an Allotrope Simple Model (ASM) document is made of: a
// quantity with its unit, a time stamp, and the sample role of an injection. Values go out
// in the schema's units; a value that is not a finite number has no quantity (JSON has no
// NaN, and the schema wants a number), so callers leave such a field out.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace delvorin::asm_json {

using Json = nlohmann::ordered_json;

// The units the binding-affinity-analyzer schema asks for, as it spells them.
inline constexpr const char* kSeconds = "s";
inline constexpr const char* kResponseUnits = "RU";
inline constexpr const char* kNanomolar = "nM";
inline constexpr const char* kMolar = "M";
inline constexpr const char* kPerMolarPerSecond = "M-1s-1";
inline constexpr const char* kPerSecond = "s^-1";
inline constexpr const char* kCelsius = "degC";
inline constexpr const char* kMicrolitresPerMinute = "\u00b5L/min";
inline constexpr const char* kUnitless = "(unitless)";

// {"value": v, "unit": unit}; nothing when v is NaN or infinite.
std::optional<Json> Quantity(double value, const char* unit);
// value times scale (a change of unit), to fifteen significant digits.
double InUnit(double value, double scale);
// Sets object[key] to the quantity when there is one.
void PutQuantity(Json& object, const char* key, double value, const char* unit);

// An ISO 8601 time stamp in UTC ("2018-05-14T10:36:37+00:00").
std::string IsoTime(std::time_t t);

// What an injection was, from its concentration (M, or a negative code).
struct SampleRole {
  const char* roleType;  // the schema's "sample role type"
  const char* role;      // the program's own word: "sample", "blank", "solvent standard", ...
};
SampleRole RoleOfConcentration(double concentration);

}  // namespace delvorin::asm_json
