#include "io/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

namespace delvorin {

namespace {

namespace fs = std::filesystem;

// What tells one version of the target from another: a save puts a new file in place (a
// new inode), a program writing in place changes the change time or the size.
struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec changed{};
  mode_t mode = 0;
  bool operator==(const Identity& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

Identity IdentityOf(int folder, const std::string& name) {
  struct stat st {};
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size, st.st_ctim, st.st_mode};
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  bool Close() {
    const int f = fd;
    fd = -1;
    return f < 0 || close(f) == 0;
  }
};

// "NAME.XXXXXXXX.writing": unique among saves of this and other processes (tried with
// O_EXCL, so a clash only costs another name).
std::string TemporaryName(const std::string& name) {
  static std::atomic<unsigned> counter{std::random_device{}()};
  char tag[16];
  std::snprintf(tag, sizeof tag, "%08x",
                counter.fetch_add(0x9e3779b9U) ^ static_cast<unsigned>(getpid()));
  return name + "." + tag + ".writing";
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The content, complete and on the disk, under a temporary name in the folder. First as a
// file without a name (nothing is left if the program dies while writing), named only
// once complete; where the system has no such files, under its temporary name from the
// start. nameOut: the temporary name ("" when nothing was created).
FileWriteResult WriteTemporary(int folder, const std::string& name, std::string_view bytes,
                               const Identity& old, std::string& nameOut) {
  nameOut.clear();
  const mode_t keep = old.exists ? (old.mode & 07777) : 0;
#if defined(O_TMPFILE)
  Descriptor unnamed(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (unnamed.fd >= 0) {
    if (!WriteAll(unnamed.fd, bytes) || fsync(unnamed.fd) != 0) return FileWriteResult::NotWritten;
    if (old.exists) fchmod(unnamed.fd, keep);
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed.fd);
    for (int tries = 0; tries < 8; ++tries) {
      const std::string temporary = TemporaryName(name);
      if (linkat(AT_FDCWD, self.c_str(), folder, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        nameOut = temporary;
        return unnamed.Close() ? FileWriteResult::Written : FileWriteResult::NotWritten;
      }
      if (errno != EEXIST) break;
    }
    // No /proc to name the file by: write it again under a name.
  }
#endif
  for (int tries = 0; tries < 8; ++tries) {
    const std::string temporary = TemporaryName(name);
    Descriptor named(
        openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (named.fd < 0) {
      if (errno == EEXIST) continue;
      return FileWriteResult::NotOpened;
    }
    nameOut = temporary;
    if (old.exists) fchmod(named.fd, keep);
    const bool written = WriteAll(named.fd, bytes) && fsync(named.fd) == 0;
    return named.Close() && written ? FileWriteResult::Written : FileWriteResult::NotWritten;
  }
  return FileWriteResult::NotOpened;
}

// Saves hold the folder's lock for a moment only; one held longer belongs to some other
// program, and a save does not wait for it without end. Where the system cannot lock a
// folder the check before the rename stands alone.
bool LockFolder(int folder) {
  for (int tries = 0; tries < 200; ++tries) {
    if (flock(folder, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Puts the temporary file in the target's place unless the target is no longer the one the
// save began with. The folder's lock is held only for the check and the rename, so saves of
// other files in the folder wait at most that long.
FileWriteResult Replace(int folder, const std::string& temporary, const std::string& name,
                        const Identity& old) {
  const bool locked = LockFolder(folder);
  FileWriteResult result = FileWriteResult::Written;
  if (!(IdentityOf(folder, name) == old))
    result = FileWriteResult::Changed;
  else if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
    result = FileWriteResult::NotOpened;
  else
    fsync(folder);  // the new name itself reaches the disk
  if (locked) flock(folder, LOCK_UN);
  return result;
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  fs::path p(path);
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(p, error))) break;
    const fs::path to = fs::read_symlink(p, error);
    if (error) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p.string();
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  // The superuser may write anything, but a file without write bits is read-only to the
  // user all the same.
  return (st.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0;
}

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::error_code error;
  // A folder cannot be replaced by a file; say so before writing anything beside it.
  if (path.empty() || fs::is_directory(path, error)) return FileWriteResult::NotOpened;
  const fs::path target(FollowLinks(path));
  const std::string name = target.filename().string();
  const std::string folderPath = target.has_parent_path() ? target.parent_path().string() : ".";
  Descriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd < 0 || name.empty()) return FileWriteResult::NotOpened;
  const Identity old = IdentityOf(folder.fd, name);
  std::string temporary;
  FileWriteResult result = WriteTemporary(folder.fd, name, bytes, old, temporary);
  // The new file and its name are on the disk before it takes the target's place.
  if (result == FileWriteResult::Written && fsync(folder.fd) != 0)
    result = FileWriteResult::NotWritten;
  if (result == FileWriteResult::Written) result = Replace(folder.fd, temporary, name, old);
  if (result != FileWriteResult::Written && !temporary.empty())
    unlinkat(folder.fd, temporary.c_str(), 0);
  return result;
}

}  // namespace delvorin
