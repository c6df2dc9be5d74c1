#include "cli/batch_jobs.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#define DELVORIN_BATCH_FORK 1
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#endif
#endif

namespace delvorin {

// A member of the result that kBatchFileTexts does not list would not cross from a worker to
// the command: --jobs N would drop what --jobs 1 writes.
static_assert(sizeof(BatchFileResult) ==
                  std::size(kBatchFileTexts) * sizeof(std::string) + alignof(std::string),
              "list every text of BatchFileResult in kBatchFileTexts (and encode other members)");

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

// A worker process: it reads the number of an analysis from its socket, runs it and sends
// the result back, framed by its length, until the socket closes. One process serves many
// analyses, as the command alone would, so that a file costs no process start and no fresh
// pages of memory.
struct Worker {
  pid_t pid = -1;
  int fd = -1;                 // this end of the worker's socket pair
  std::optional<size_t> busy;  // the analysis it runs
  std::string bytes;           // what it has sent of the result so far
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a worker that has died is noticed on reading, not by a signal here.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ReadWord(int fd, uint64_t& value) {
  char word[8];
  size_t got = 0;
  while (got < sizeof word) {
    const ssize_t n = read(fd, word + got, sizeof word - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  std::string_view view(word, sizeof word);
  return TakeWord(view, value);
}

[[noreturn]] void ServeAnalyses(int fd, const BatchJobCalls& calls) {
  uint64_t i = 0;
  while (ReadWord(fd, i)) {
    const std::string result = EncodeBatchFileResult(calls.analyse(static_cast<size_t>(i)));
    std::string frame;
    PutWord(frame, result.size());
    if (!WriteAll(fd, frame) || !WriteAll(fd, result)) break;
  }
  // It leaves without the exit handlers and stream flushes that belong to the command.
  _exit(0);
}

// Forks a worker; nothing when the system cannot start one.
std::optional<Worker> StartWorker(const std::vector<Worker>& others, const BatchJobCalls& calls) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    // The other workers' sockets stay with the command alone, so that each worker ends as
    // soon as the command closes its socket.
    for (const Worker& w : others) close(w.fd);
    close(ends[0]);
    ServeAnalyses(ends[1], calls);
  }
  close(ends[1]);
  Worker w;
  w.pid = pid;
  w.fd = ends[0];
  return w;
}

bool Give(Worker& w, size_t i) {
  std::string word;
  PutWord(word, i);
  w.busy = i;
  return WriteAll(w.fd, word);
}

// How a worker that handed over no result ended.
std::string HowItEnded(pid_t pid) {
  int waitStatus = 0;
  while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(waitStatus)) {
    const int signal = WTERMSIG(waitStatus);
    const char* name = strsignal(signal);
    return "stopped by signal " + std::to_string(signal) +
           (name ? std::string(" (") + name + ")" : "");
  }
  if (WIFEXITED(waitStatus)) return "ended with status " + std::to_string(WEXITSTATUS(waitStatus));
  return "ended";
}

// Reads what the worker sent and hands on the result once whole. False when the worker has
// gone: its analysis is lost and its process reaped.
bool ReadFrom(Worker& w, const BatchJobCalls& calls, InOrder& order) {
  char buffer[65536];
  const ssize_t n = read(w.fd, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) {
    close(w.fd);
    order.Ended(*w.busy, calls.lost(*w.busy, HowItEnded(w.pid)));
    return false;
  }
  w.bytes.append(buffer, static_cast<size_t>(n));
  std::string_view view(w.bytes);
  uint64_t size = 0;
  if (!TakeWord(view, size) || view.size() < size) return true;
  std::optional<BatchFileResult> result = DecodeBatchFileResult(view.substr(0, size));
  const size_t i = *w.busy;
  w.busy.reset();
  w.bytes.clear();
  order.Ended(i, result ? std::move(*result) : calls.lost(i, "sent a damaged result"));
  return true;
}

// Closes a worker's socket and waits for it to leave; it is then removed from the list.
void Retire(Worker& w) {
  close(w.fd);
  while (waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  w.pid = -1;
}

// Keeps every worker busy while analyses are left, starting workers up to wanted (a new one
// for one that has gone); an idle worker with nothing left to do leaves. When no worker can
// be had at all, the analysis runs here.
void Dispatch(std::vector<Worker>& workers, size_t wanted, size_t count, size_t& next,
              const BatchJobCalls& calls, InOrder& order) {
  for (Worker& w : workers) {
    if (w.busy) continue;
    if (next < count && Give(w, next))
      ++next;
    else
      Retire(w);
  }
  std::erase_if(workers, [](const Worker& w) { return w.pid < 0; });
  while (next < count && workers.size() < wanted) {
    std::optional<Worker> w = StartWorker(workers, calls);
    if (!w) {
      if (!workers.empty()) return;  // the others carry on
      RunHere(next++, calls, order);
      continue;
    }
    workers.push_back(std::move(*w));
    if (Give(workers.back(), next)) {
      ++next;
    } else {  // a worker that cannot take work as it starts: no use starting another
      Retire(workers.back());
      workers.pop_back();
      RunHere(next++, calls, order);
    }
  }
}

void RunForked(size_t count, size_t wanted, const BatchJobCalls& calls, InOrder& order) {
  std::vector<Worker> workers;
  size_t next = 0;
  for (;;) {
    Dispatch(workers, wanted, count, next, calls, order);
    if (workers.empty()) break;
    std::vector<pollfd> fds;
    for (const Worker& w : workers)
      if (w.busy) fds.push_back({w.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR: poll again
    for (size_t k = 0, f = 0; k < workers.size(); ++k) {
      if (!workers[k].busy) continue;
      if (fds[f++].revents != 0 && !ReadFrom(workers[k], calls, order)) workers[k].pid = -1;
    }
    std::erase_if(workers, [](const Worker& w) { return w.pid < 0; });
  }
  // Nothing is left to run: Dispatch has closed every worker's socket, and each has left.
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
