#include "io/asm_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fit/number_text.h"

namespace delvorin::asm_json {

std::optional<Json> Quantity(double value, const char* unit) {
  if (!std::isfinite(value)) return std::nullopt;
  Json q = Json::object();
  q["value"] = value;
  q["unit"] = unit;
  return q;
}

double InUnit(double value, double scale) {
  const double scaled = value * scale;
  if (!std::isfinite(scaled)) return scaled;
  // 6.25e-9 M times 1e9 is 6.250000000000001: fifteen significant digits drop the binary
  // noise of the scaling without touching a digit the value had.
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", scaled);
  return std::strtod(text, nullptr);
}

void PutQuantity(Json& object, const char* key, double value, const char* unit) {
  if (auto q = Quantity(value, unit)) object[key] = std::move(*q);
}

std::string IsoTime(std::time_t t) {
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &utc);
  return text;
}

SampleRole RoleOfConcentration(double concentration) {
  if (concentration > 0) return {"sample role", "sample"};
  if (concentration == 0) return {"blank role", "blank"};
  if (concentration == kDmsoCode) return {"calibration sample role", "solvent standard"};
  if (concentration == kNoConcentrationCode) return {"unknown sample role", "no concentration"};
  // Any other negative amount is a "greater than" concentration: a sample all the same.
  return {"sample role", "sample"};
}

}  // namespace delvorin::asm_json
