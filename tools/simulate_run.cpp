// delvorin-simulate-run [TABLE SETTINGS]: writes the simulated example run (a titled-pair
// table) and the settings that describe its injections, by default to
// examples/example_run.txt and examples/example_run.settings below the current folder.
// The files are reproducible to the byte; a test holds the committed copies to them.
#include <cstdio>
#include <string>

#include "simulated_run.h"

namespace {

bool WriteFile(const char* path, const std::string& content) {
  FILE* f = std::fopen(path, "wb");  // binary: the table's CR LF stay as they are
  if (!f) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 1 && argc != 3) {
    std::fprintf(stderr, "usage: delvorin-simulate-run [TABLE SETTINGS]\n");
    return 2;
  }
  const char* table = argc == 3 ? argv[1] : "examples/example_run.txt";
  const char* settings = argc == 3 ? argv[2] : "examples/example_run.settings";
  using namespace delvorin::simulation;
  if (!WriteFile(table, SimulatedRunTable()) || !WriteFile(settings, SimulatedRunSettings())) {
    std::fprintf(stderr, "cannot write %s or %s\n", table, settings);
    return 1;
  }
  return 0;
}
