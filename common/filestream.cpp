#include "common/filestream.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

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

AtomicOutputFile::AtomicOutputFile(std::string path)
    : path_(std::move(path)), temporary_(path_ + ".tmp" + std::to_string(::getpid())) {
  file_ = std::fopen(temporary_.c_str(), "wb");
  if (file_ == nullptr) throw Error("Cannot write the file: " + systemReason(), path_);
  buffer_.reset(new char[writeBuffer]);
  std::setvbuf(file_, buffer_.get(), _IOFBF, writeBuffer);
}

AtomicOutputFile::~AtomicOutputFile() {
  if (file_ != nullptr) {
    std::fclose(file_);
    std::remove(temporary_.c_str());
  }
}

void AtomicOutputFile::fail(const std::string& reason) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  std::remove(temporary_.c_str());
  throw Error("Cannot write the file: " + reason, path_);
}

void AtomicOutputFile::write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(systemReason());
}

void AtomicOutputFile::commit() {
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) {
    const std::string reason = systemReason();
    std::remove(temporary_.c_str());
    throw Error("Cannot write the file: " + reason, path_);
  }
  std::error_code ec;
  std::filesystem::rename(temporary_, path_, ec);
  if (ec) {
    std::remove(temporary_.c_str());
    throw Error("Cannot write the file: " + ec.message(), path_);
  }
}

}  // namespace velmor
