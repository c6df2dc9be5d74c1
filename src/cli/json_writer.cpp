/*
 * Streams JSON as the calls arrive, with no tree held in memory. first_ holds one flag per open
 * container. Key writes the comma and line break before every member after the first. Begin pushes
 * a flag and End pops it, so each End must match an earlier Begin. The destructor ends the output
 * with a line break.
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace delvorin {

JsonWriter::~JsonWriter() {
  out_ << '\n';
}

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
size_t Utf8Length(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  // Lead bytes F0 to F4 give four bytes, E0 to EF three and C2 to DF two; a byte below C2 gives 0.
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string JsonWriter::Quote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const size_t n = Utf8Length(text, i); n > 0) {
      out.append(text.substr(i, n));
      // This skips the sequence's continuation bytes; the loop's increment then moves past the
      // last one.
      i += n - 1;
    } else {
      // A Latin-1 byte: its code point in UTF-8.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out + "\"";
}

void JsonWriter::Newline() {
  if (compact_) return;
  // Indentation is two spaces per open container, so a member two levels deep gets four.
  out_ << '\n' << std::string(first_.size() * 2, ' ');
}

void JsonWriter::Key(std::string_view key) {
  if (!first_.empty()) {
    if (!first_.back()) out_ << ',';
    first_.back() = false;
    Newline();
  }
  // An empty key writes a bare value, as array elements and the top-level value need.
  if (!key.empty()) out_ << Quote(key) << (compact_ ? ":" : ": ");
}

void JsonWriter::BeginObject(std::string_view key) {
  Key(key);
  out_ << '{';
  first_.push_back(true);
}

void JsonWriter::EndObject() {
  const bool empty = first_.back();
  first_.pop_back();
  // An empty container gets no line break, so it closes as {} or [].
  if (!empty) Newline();
  out_ << '}';
}

void JsonWriter::BeginArray(std::string_view key) {
  Key(key);
  out_ << '[';
  first_.push_back(true);
}

void JsonWriter::EndArray() {
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty) Newline();
  out_ << ']';
}

void JsonWriter::String(std::string_view key, std::string_view value) {
  Key(key);
  out_ << Quote(value);
}

void JsonWriter::Number(std::string_view key, double value) {
  Key(key);
  if (!std::isfinite(value)) {
    out_ << "null";
    return;
  }
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_ << std::string_view(buffer, static_cast<size_t>(end - buffer));
}

void JsonWriter::Integer(std::string_view key, long long value) {
  Key(key);
  out_ << value;
}

void JsonWriter::Bool(std::string_view key, bool value) {
  Key(key);
  out_ << (value ? "true" : "false");
}

void JsonWriter::Null(std::string_view key) {
  Key(key);
  out_ << "null";
}

}  // namespace delvorin
