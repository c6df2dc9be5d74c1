// Reading delvorin-batch --json reports back in tests: the objects of a top-level array.
#pragma once

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace delvorin::testing {

using Record = std::map<std::string, std::string>;

// The objects of a top-level array of the report, each as key -> raw value text.
inline std::vector<Record> ArrayRecords(const std::string& json, const std::string& name) {
  std::vector<Record> records;
  const size_t start = json.find("\"" + name + "\": [");
  if (start == std::string::npos || json.compare(start + name.size() + 4, 2, "[]") == 0)
    return records;
  const size_t end = json.find("\n  ]", start);
  size_t pos = start;
  while ((pos = json.find('{', pos)) != std::string::npos && pos < end) {
    const size_t close = json.find('}', pos);
    Record r;
    std::istringstream lines(json.substr(pos + 1, close - pos - 1));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t q1 = line.find('"'), q2 = line.find('"', q1 + 1), colon = line.find(':', q2);
      if (q1 == std::string::npos || colon == std::string::npos) continue;
      std::string value = line.substr(colon + 2);
      if (!value.empty() && value.back() == ',') value.pop_back();
      if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
      r[line.substr(q1 + 1, q2 - q1 - 1)] = value;
    }
    records.push_back(r);
    pos = close;
  }
  return records;
}

inline double Num(const Record& r, const std::string& key) {
  const auto it = r.find(key);
  return it == r.end() ? std::nan("") : std::stod(it->second);
}

}  // namespace delvorin::testing
