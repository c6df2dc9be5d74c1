/*
 * Splits curves [0, count) into two halves, the second on a helper thread when the work is large
 * enough, and joins before passing any exception on.
 */
#include "core/curve_halves.h"

#include <exception>
#include <system_error>
#include <thread>

namespace delvorin {

void ForCurveHalves(int count, int64_t points, const std::function<void(int, int)>& work) {
  if (count <= 0) return;
  const bool split =
      count >= 2 && points >= kPointsWorthAHelper && std::thread::hardware_concurrency() >= 2;
  if (!split) {
    work(0, count);
    return;
  }
  // With count 5, the caller does 0 .. 2 and the helper 2 .. 5.
  const int middle = count / 2;
  std::exception_ptr helperFailure;
  std::thread helper;
  try {
    helper = std::thread([&] {
      try {
        work(middle, count);
      } catch (...) {
        helperFailure = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the calling thread does both halves.
    work(0, count);
    return;
  }
  std::exception_ptr ownFailure;
  try {
    work(0, middle);
  } catch (...) {
    ownFailure = std::current_exception();
  }
  // Joined before any rethrow: the helper uses these locals by reference.
  helper.join();
  // When both halves fail, only the calling thread's exception is thrown.
  if (ownFailure) std::rethrow_exception(ownFailure);
  if (helperFailure) std::rethrow_exception(helperFailure);
}

}  // namespace delvorin
