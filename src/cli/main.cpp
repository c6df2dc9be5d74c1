// delvorin-batch: the analysis of the window without a window (see cli/batch.h).
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return delvorin::RunBatch(args, std::cout, std::cerr);
}
