// A small JSON writer for the batch report: objects, arrays, strings, numbers, booleans.
// Numbers are written in their shortest exact form; NaN and infinities as null. The
// document is indented over several lines, or compact on one line (JSON lines output).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out, bool compact = false) : out_(out), compact_(compact) {}
  ~JsonWriter();

  void BeginObject(std::string_view key = {});
  void EndObject();
  void BeginArray(std::string_view key = {});
  void EndArray();
  void String(std::string_view key, std::string_view value);
  void Number(std::string_view key, double value);
  void Integer(std::string_view key, long long value);
  void Bool(std::string_view key, bool value);
  void Null(std::string_view key);

  // A JSON string literal (quotes included) of arbitrary bytes; bytes that are not valid
  // UTF-8 (Latin-1 titles) are taken as Latin-1.
  static std::string Quote(std::string_view text);

 private:
  void Key(std::string_view key);
  void Newline();

  std::ostream& out_;
  bool compact_ = false;
  std::vector<bool> first_;  // per open container: nothing written into it yet
};

}  // namespace delvorin
