// fork, a socket pair for requests and replies (each preceded by its length), a memfd for
// the bulk; the parent polls the socket against its deadline and its caller's tick, and
// kills and reaps the child whenever a request fails.
#include "detector/childprocess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "common/error.hpp"

// Under a sanitizer, a caller may have asked for its own step when a report ends the
// process (libFuzzer saves the input as a finding); in a child the report is the
// child's failure only.
extern "C" void __sanitizer_set_death_callback(void (*)()) __attribute__((weak));

namespace velmor::detector {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto tickInterval = std::chrono::milliseconds(50);

// Every descriptor from 3 up is closed but the two kept: a sibling child forked from
// another thread must not hold this child's socket open, nor this one the parent's files.
void closeAllBut(int first, int second) {
  if (first > second) std::swap(first, second);
  unsigned from = 3;
  for (const int keep : {first, second}) {
    if (keep < int(from)) continue;
    if (unsigned(keep) > from) ::close_range(from, unsigned(keep) - 1, 0);
    from = unsigned(keep) + 1;
  }
  ::close_range(from, ~0u, 0);
}

bool sendAll(int socket, const char* bytes, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL: a child gone is a failed request, not a SIGPIPE ending the parent.
    const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= std::size_t(sent);
  }
  return true;
}

bool receiveAll(int socket, char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::recv(socket, bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= std::size_t(got);
  }
  return true;
}

bool sendFramed(int socket, std::string_view bytes) {
  const auto size = std::uint32_t(bytes.size());
  return sendAll(socket, reinterpret_cast<const char*>(&size), sizeof size) &&
         sendAll(socket, bytes.data(), bytes.size());
}

// Under a sanitizer, draws blocks of every size class of its allocator past what this
// thread's cache holds, and one block of the large allocator, so that each of their locks is
// taken once: a lock another thread held at the fork (the sanitizers' allocator does not
// release them at fork, as glibc's does) stops the child here, before it says it is ready,
// and not later inside a reader. The size classes: 16-byte steps to 256 bytes, then four
// to each power of two up to 128 KiB; a thread caches at most 256 blocks of a class.
void touchAllocatorLocks() {
  if (__sanitizer_set_death_callback == nullptr) return;
  std::vector<void*> blocks;
  const auto draw = [&](std::size_t size) {
    const std::size_t count =
        std::clamp<std::size_t>(2 * (std::size_t(1) << 16) / size + 4, 4, 300);
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(std::malloc(size));
  };
  for (std::size_t size = 16; size <= 256; size += 16) draw(size);
  for (std::size_t power = 256; power < (std::size_t(1) << 17); power *= 2)
    for (std::size_t quarter = 1; quarter <= 4; ++quarter) draw(power + power * quarter / 4);
  blocks.push_back(std::malloc(std::size_t(1) << 20));
  for (void* block : blocks) std::free(block);
}

[[noreturn]] void serve(const ChildProcess::Job& job, int socket, int bulk) {
  // The parent's handlers (a crash report, a fuzzer's) are not the child's: a fault ends it
  // with its signal, which the parent reads.
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE, SIGTERM, SIGINT})
    std::signal(signal, SIG_DFL);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(nullptr);
  closeAllBut(socket, bulk);
  ChildOutput output(bulk);
  std::string request;
  // Ready once the allocators' locks have been taken (see ChildProcess's constructor).
  touchAllocatorLocks();
  request.reserve(256);
  const char ready = 'R';
  if (!sendAll(socket, &ready, 1)) ::_exit(0);
  for (;;) {
    std::uint32_t size = 0;
    // The parent gone: nothing more to do.
    if (!receiveAll(socket, reinterpret_cast<char*>(&size), sizeof size)) ::_exit(0);
    try {
      request.resize(size);
      if (!receiveAll(socket, request.data(), size)) ::_exit(0);
      output.reply().clear();
      job(request, output);
    } catch (...) {
      ::_exit(3);
    }
    if (!sendFramed(socket, output.reply())) ::_exit(0);
  }
}

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", value);
  return text;
}

Error cannotStart(const char* what) {
  return Error(std::string("Cannot start a reading process: ") + what + " (" +
               std::strerror(errno) + ")");
}

std::string endOf(int status) {
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "exit status " + std::to_string(WEXITSTATUS(status));
  return "an end without a reply";
}

}  // namespace

void* ChildOutput::bulk(std::size_t bytes) {
  if (bytes <= mappedBytes_) return mapped_;
  if (bulk_ < 0 || ::ftruncate(bulk_, off_t(bytes)) != 0) return nullptr;
  if (mapped_ != nullptr) ::munmap(mapped_, mappedBytes_);
  mapped_ = nullptr;
  mappedBytes_ = 0;
  // Populated at once: one call instead of a page fault per 4 kB.
  void* memory =
      ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, bulk_, 0);
  if (memory == MAP_FAILED) return nullptr;
  mapped_ = memory;
  mappedBytes_ = bytes;
  return memory;
}

OwnedFd::~OwnedFd() {
  // Linux closes the descriptor even when close is interrupted: never retried.
  if (fd_ >= 0) ::close(fd_);
}

OwnedFd::OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ChildProcess::ChildProcess(const Job& job) {
  // A child forked while another thread held an allocator's lock (AddressSanitizer's is not
  // released at fork, as glibc's is) stops at the first allocation that needs it. The child
  // takes every such lock before it says it is ready; one that does not say so within a few
  // seconds is replaced.
  for (int attempt = 1;; ++attempt) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
      throw cannotStart("no socket");
    socket_ = OwnedFd(ends[0]);
    OwnedFd childEnd(ends[1]);
    bulk_ = OwnedFd(::memfd_create("velmor-child-bulk", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (bulk_.get() < 0 || ::fcntl(bulk_.get(), F_ADD_SEALS, F_SEAL_SHRINK) != 0)
      throw cannotStart("no shared memory");
    const pid_t pid = ::fork();
    if (pid < 0) throw cannotStart("no process");
    if (pid == 0) serve(job, childEnd.get(), bulk_.get());
    pid_ = pid;
    childEnd = OwnedFd();
    pollfd wait{socket_.get(), POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&wait, 1, 5000)) < 0 && errno == EINTR) {
    }
    char byte = 0;
    if (ready == 1 && receiveAll(socket_.get(), &byte, 1) && byte == 'R') return;
    end();
    if (attempt == 3) throw cannotStart("no process that starts");
  }
}

ChildProcess::~ChildProcess() {
  end();
  if (view_ != nullptr) ::munmap(view_, viewBytes_);
}

const void* ChildProcess::bulkView(std::size_t bytes) {
  struct stat info {};
  if (bytes == 0 || ::fstat(bulk_.get(), &info) != 0 || std::uint64_t(info.st_size) < bytes)
    return nullptr;
  if (bytes <= viewBytes_) return view_;
  if (view_ != nullptr) ::munmap(view_, viewBytes_);
  view_ = nullptr;
  viewBytes_ = 0;
  void* memory = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED | MAP_POPULATE, bulk_.get(), 0);
  if (memory == MAP_FAILED) return nullptr;
  view_ = memory;
  viewBytes_ = bytes;
  return memory;
}

int ChildProcess::end() {
  if (pid_ <= 0) return 0;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = 0;
  return status;
}

ChildOutcome ChildProcess::ask(std::string_view request, const ChildLimits& limits,
                               const std::function<void()>& tick) {
  ChildOutcome outcome;
  if (!alive()) {
    outcome.failure = "an end before the request";
    return outcome;
  }
  if (!sendFramed(socket_.get(), request)) {
    // Reaped first: a child that died has its status to tell.
    outcome.failure = endOf(end());
    return outcome;
  }
  try {
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(limits.seconds));
    auto ticked = start;
    std::string received;
    std::uint32_t size = 0;
    char buffer[1 << 16];
    for (;;) {
      if (received.size() >= sizeof size) {
        std::memcpy(&size, received.data(), sizeof size);
        if (size > limits.replyBytes) {
          end();
          outcome.failure = "a reply of more than " + std::to_string(limits.replyBytes) + " bytes";
          return outcome;
        }
        if (received.size() == sizeof size + size) break;
      }
      const auto now = Clock::now();
      if (now >= deadline) {
        end();
        outcome.failure = "no answer within " + seconds(limits.seconds);
        outcome.timedOut = true;
        return outcome;
      }
      if (tick && now - ticked >= tickInterval) {
        ticked = now;
        tick();
      }
      const auto wait = std::min<Clock::duration>(deadline - now, tickInterval);
      pollfd ready{socket_.get(), POLLIN, 0};
      const int polled =
          ::poll(&ready, 1, int(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
      if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
      // Never past this reply: the child sends nothing before the next request anyway.
      const std::size_t wanted = received.size() < sizeof size
                                     ? sizeof size - received.size()
                                     : sizeof size + size - received.size();
      const ssize_t got =
          polled < 0 ? -1 : ::recv(socket_.get(), buffer, std::min(wanted, sizeof buffer), 0);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) {
        outcome.failure = endOf(end());
        return outcome;
      }
      received.append(buffer, std::size_t(got));
    }
    outcome.reply = received.substr(sizeof size);
    ++served_;
    return outcome;
  } catch (...) {
    end();
    throw;
  }
}

}  // namespace velmor::detector
