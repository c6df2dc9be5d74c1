#include "cli/batch_jobs.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#define DELVORIN_BATCH_FORK 1
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#endif
#endif

namespace delvorin {

namespace {

// Sizes and the status go as eight bytes, least significant first, whatever the machine's
// own order (the worker is the same program on the same machine, but the format should not
// depend on it).
void PutWord(std::string& bytes, uint64_t value) {
  for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<char>((value >> (8 * b)) & 0xFF));
}

bool TakeWord(std::string_view& bytes, uint64_t& value) {
  if (bytes.size() < 8) return false;
  value = 0;
  for (int b = 0; b < 8; ++b)
    value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[b])) << (8 * b);
  bytes.remove_prefix(8);
  return true;
}

}  // namespace

std::string EncodeBatchFileResult(const BatchFileResult& result) {
  std::string bytes;
  for (std::string BatchFileResult::*text : kBatchFileTexts) {
    PutWord(bytes, (result.*text).size());
    bytes += result.*text;
  }
  PutWord(bytes, static_cast<uint64_t>(static_cast<int64_t>(result.status)));
  return bytes;
}

std::optional<BatchFileResult> DecodeBatchFileResult(std::string_view bytes) {
  BatchFileResult result;
  uint64_t word = 0;
  for (std::string BatchFileResult::*text : kBatchFileTexts) {
    if (!TakeWord(bytes, word) || word > bytes.size()) return std::nullopt;
    result.*text = std::string(bytes.substr(0, word));
    bytes.remove_prefix(word);
  }
  if (!TakeWord(bytes, word) || !bytes.empty()) return std::nullopt;
  const auto status = static_cast<int64_t>(word);
  if (status < 0 || status > 255) return std::nullopt;
  result.status = static_cast<int>(status);
  return result;
}

int AvailableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int BatchWorkers(int requested, size_t count, int cores) {
  const size_t wanted = static_cast<size_t>(std::max(1, requested > 0 ? requested : cores));
  return static_cast<int>(std::max<size_t>(1, std::min(wanted, count)));
}

namespace {

// Hands results on in the order of the analyses, keeping those that end early.
class InOrder {
 public:
  explicit InOrder(const BatchJobCalls& calls) : calls_(calls) {}

  void Ended(size_t i, BatchFileResult&& result) {
    if (calls_.ended) calls_.ended(result);
    waiting_.emplace(i, std::move(result));
    for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_;
         it = waiting_.erase(it), ++next_)
      calls_.take(it->first, std::move(it->second));
  }

 private:
  const BatchJobCalls& calls_;
  std::map<size_t, BatchFileResult> waiting_;
  size_t next_ = 0;
};

void RunHere(size_t i, const BatchJobCalls& calls, InOrder& order) {
  order.Ended(i, calls.analyse(i));
}

#ifdef DELVORIN_BATCH_FORK

struct Worker {
  size_t index = 0;
  pid_t pid = -1;
  int fd = -1;  // the read end of the worker's pipe
  std::string bytes;
};

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Forks the worker of analysis i; nothing when the system cannot start one.
std::optional<Worker> StartWorker(size_t i, const BatchJobCalls& calls) {
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    // The worker: its result goes to the pipe, and it leaves without running the exit
    // handlers and stream flushes that belong to the command.
    close(ends[0]);
    const bool sent = WriteAll(ends[1], EncodeBatchFileResult(calls.analyse(i)));
    _exit(sent ? 0 : 1);
  }
  close(ends[1]);
  return Worker{i, pid, ends[0], {}};
}

// How a worker that handed over no result ended.
std::string HowItEnded(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) {
    const int signal = WTERMSIG(waitStatus);
    const char* name = strsignal(signal);
    return "stopped by signal " + std::to_string(signal) +
           (name ? std::string(" (") + name + ")" : "");
  }
  if (WIFEXITED(waitStatus)) return "ended with status " + std::to_string(WEXITSTATUS(waitStatus));
  return "ended";
}

// Reads what the worker sent; true once it has closed its end (or the read failed).
bool ReadFrom(Worker& w) {
  char buffer[65536];
  const ssize_t n = read(w.fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n > 0) {
    w.bytes.append(buffer, static_cast<size_t>(n));
    return false;
  }
  return true;
}

void FinishWorker(Worker& w, const BatchJobCalls& calls, InOrder& order) {
  close(w.fd);
  int waitStatus = 0;
  while (waitpid(w.pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  std::optional<BatchFileResult> result = DecodeBatchFileResult(w.bytes);
  const bool clean = WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
  if (result && clean)
    order.Ended(w.index, std::move(*result));
  else
    order.Ended(w.index, calls.lost(w.index, HowItEnded(waitStatus)));
}

void RunForked(size_t count, size_t workers, const BatchJobCalls& calls, InOrder& order) {
  std::vector<Worker> running;
  size_t next = 0;
  while (next < count || !running.empty()) {
    while (next < count && running.size() < workers) {
      std::optional<Worker> w = StartWorker(next, calls);
      // Without a worker (no process or pipe to be had) the analysis runs here.
      if (w)
        running.push_back(std::move(*w));
      else
        RunHere(next, calls, order);
      ++next;
    }
    if (running.empty()) continue;
    std::vector<pollfd> fds;
    for (const Worker& w : running) fds.push_back({w.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR: poll again
    for (size_t k = running.size(); k-- > 0;)
      if (fds[k].revents != 0 && ReadFrom(running[k])) {
        FinishWorker(running[k], calls, order);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
      }
  }
}

#endif

}  // namespace

void RunInWorkers(size_t count, int workers, const BatchJobCalls& calls) {
  InOrder order(calls);
#ifdef DELVORIN_BATCH_FORK
  if (workers > 1 && count > 1) {
    RunForked(count, static_cast<size_t>(workers), calls, order);
    return;
  }
#endif
  for (size_t i = 0; i < count; ++i) RunHere(i, calls, order);
}

}  // namespace delvorin
