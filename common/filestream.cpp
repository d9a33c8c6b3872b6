#include "common/filestream.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.hpp"

namespace velmor {
namespace {

std::string systemReason() {
  return std::strerror(errno);
}

// Large stdio buffers of our own (without one, stdio takes the 4 KB block size): the
// images run to tens of megabytes, and each read or write is a system call.
constexpr std::size_t readBuffer = 1 << 20;
constexpr std::size_t writeBuffer = 1 << 16;

}  // namespace

int openRegularFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    throw Error("Cannot read the file: it is a folder", path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw Error("Cannot open the file: " + systemReason(), path);
  // Judged again on what was opened: the path may have changed meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw Error("Cannot read the file: it is not a regular file", path);
  }
  return fd;
}

Error fileTooLarge(const std::string& path, std::size_t limit, std::string_view note) {
  std::string message =
      "Cannot read the file: it is larger than " + std::to_string(limit) + " bytes";
  if (!note.empty()) message += ", " + std::string(note);
  return Error(message, path);
}

InputFile::InputFile(const std::string& path, std::size_t limit, std::string_view note)
    : path_(path) {
  const int fd = openRegularFile(path);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > limit) {
    ::close(fd);
    throw fileTooLarge(path, limit, note);
  }
  file_ = ::fdopen(fd, "rb");
  if (file_ == nullptr) {
    ::close(fd);
    throw Error("Cannot open the file: " + systemReason(), path);
  }
  // Reads as large as the buffer go straight into the caller's memory.
  buffer_.reset(new char[readBuffer]);
  std::setvbuf(file_, buffer_.get(), _IOFBF, readBuffer);
}

InputFile::~InputFile() {
  std::fclose(file_);
}

std::size_t InputFile::read(char* to, std::size_t size) {
  const std::size_t got = std::fread(to, 1, size, file_);
  if (got < size && std::ferror(file_))
    throw Error("Cannot read the file: " + systemReason(), path_);
  return got;
}

namespace {

// The descriptor an output path names directly: "-" and /dev/stdout are 1, /dev/stderr is
// 2, /dev/fd/N and /proc/self/fd/N are N; -1 for any other path.
int namedDescriptor(std::string_view path) {
  if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(prefix) || path.size() == prefix.size()) continue;
    int fd = 0;
    for (char c : path.substr(prefix.size())) {
      if (c < '0' || c > '9' || fd > 100000) return -1;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return -1;
}

// path with every symbolic link of its last component followed (as open() would); a
// dangling link gives the file it names. Names an open descriptor's path on the way.
std::string followLinks(std::string path) {
  for (int hops = 0; hops < 40 && namedDescriptor(path) < 0; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t size = ::readlink(path.c_str(), link.data(), link.size());
    if (size < 0 || static_cast<std::size_t>(size) >= link.size()) return path;
    link.resize(static_cast<std::size_t>(size));
    const std::filesystem::path next(link);
    path = next.is_absolute() ? link : (std::filesystem::path(path).parent_path() / next).string();
  }
  return path;
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(std::string path) : path_(std::move(path)) {
  if (path_.empty()) throw Error("Cannot write the file: the file name is empty", path_);
  target_ = followLinks(path_);
  int fd = -1;
  if (const int named = namedDescriptor(target_); named >= 0) {
    direct_ = true;
    fd = ::fcntl(named, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw Error("Cannot write the file: " + systemReason(), path_);
  } else {
    struct stat info {};
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
      throw Error("Cannot write the file: it is a folder", path_);
    if (exists && !S_ISREG(info.st_mode)) {
      // A device or FIFO cannot be replaced; it takes the bytes as they come.
      direct_ = true;
      fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) throw Error("Cannot write the file: " + systemReason(), path_);
    } else {
      temporary_ = target_;
      temporary_.append(".tmp").append(std::to_string(::getpid()));
      const std::filesystem::path parent = std::filesystem::path(target_).parent_path();
      const std::filesystem::path folder = parent.empty() ? std::filesystem::path(".") : parent;
      // The anonymous file is named through /proc at finish(): without /proc, a named one.
      if (::access("/proc/self/fd", X_OK) == 0)
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      else
        errno = EOPNOTSUPP;
      if (fd >= 0) {
        fd_ = fd;
      } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        // No anonymous files here: a named temporary, removed again unless committed.
        named_ = true;
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      }
      if (fd < 0) throw Error("Cannot write the file: " + systemReason(), path_);
    }
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    const std::string reason = systemReason();
    ::close(fd);
    discard();
    throw Error("Cannot write the file: " + reason, path_);
  }
  buffer_.reset(new char[writeBuffer]);
  std::setvbuf(file_, buffer_.get(), _IOFBF, writeBuffer);
}

AtomicOutputFile::~AtomicOutputFile() {
  if (file_ != nullptr) std::fclose(file_);
  discard();
}

void AtomicOutputFile::discard() {
  if (named_) ::unlink(temporary_.c_str());
  named_ = false;
}

void AtomicOutputFile::fail(const std::string& reason) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  discard();
  throw Error("Cannot write the file: " + reason, path_);
}

void AtomicOutputFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(systemReason());
}

void AtomicOutputFile::finish() {
  if (std::fflush(file_) != 0) fail(systemReason());
  if (fd_ >= 0) {
    // The anonymous file gets its name only now, complete; linkat cannot replace, so
    // publish() renames it over the target.
    ::unlink(temporary_.c_str());
    std::string self = "/proc/self/fd/";
    self.append(std::to_string(fd_));
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW) != 0)
      fail(systemReason());
    named_ = true;
  }
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) fail(systemReason());
  finished_ = true;
}

void AtomicOutputFile::publish() {
  if (direct_) return;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const std::string reason = systemReason();
    discard();
    throw Error("Cannot write the file: " + reason, path_);
  }
  named_ = false;
}

void AtomicOutputFile::commit() {
  finish();
  publish();
}

}  // namespace velmor
