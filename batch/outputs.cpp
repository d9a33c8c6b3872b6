#include "batch/outputs.hpp"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "batch/arguments.hpp"
#include "common/error.hpp"
#include "diffraction/steps.hpp"
#include "imageview/textimage.hpp"

namespace velmor::batch {
namespace {

// Names the signal handler removes, with nothing but unlink, which is safe inside it.
struct Slot {
  std::array<char, 4096> path{};
  std::atomic<bool> used{false};
};
std::array<Slot, 64> slots;

int remember(const std::string& path) {
  if (path.empty() || path.size() >= Slot{}.path.size()) return -1;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& s = slots[i];
    if (s.used.load()) continue;
    std::memcpy(s.path.data(), path.c_str(), path.size() + 1);
    s.used.store(true);
    return static_cast<int>(i);
  }
  return -1;
}

void forget(int& slot) {
  if (slot >= 0) slots[static_cast<std::size_t>(slot)].used.store(false);
  slot = -1;
}

extern "C" void removeAndExit(int signal) {
  for (Slot& s : slots)
    if (s.used.load()) ::unlink(s.path.data());
  ::_exit(128 + signal);
}

// Whether two targets name one file: the same text, or the same file once resolved.
bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a == "-" || b == "-") return false;
  std::error_code ec, ec2;
  const std::filesystem::path pa = std::filesystem::weakly_canonical(a, ec);
  const std::filesystem::path pb = std::filesystem::weakly_canonical(b, ec2);
  return !ec && !ec2 && pa == pb;
}

}  // namespace

Outputs::~Outputs() {
  for (Staged& s : staged_) forget(s.slot);
}

void Outputs::stage(const std::string& target, std::string_view bytes) {
  stage(target, [bytes](const Put& put) { put(bytes); });
}

void Outputs::stage(const std::string& target, const std::function<void(const Put&)>& write) {
  if (target.empty()) throw UsageError("an output file name is empty");
  // Two outputs into one file would leave only the second, after the first was reported.
  for (const Staged& s : staged_)
    if (sameFile(s.target, target))
      throw UsageError("two outputs would be the same file " + target);
  Staged& s = staged_.emplace_back();
  s.target = target;
  s.file = std::make_unique<AtomicOutputFile>(target);
  s.slot = remember(s.file->temporary());
  if (s.file->direct()) {
    write([&s](std::string_view bytes) { s.bytes += bytes; });
  } else {
    write([&s](std::string_view bytes) { s.file->write(bytes); });
  }
}

std::function<void(const Outputs::Put&)> textImageWriter(const Image& image) {
  return [&image](const Outputs::Put& put) {
    imageview::writeTextImage(image, put, {}, {}, diffraction::pixelThreads());
  };
}

void Outputs::commit() {
  for (Staged& s : staged_) {
    if (s.file->direct()) continue;
    forget(s.slot);
    s.file->finish();
    s.slot = remember(s.file->temporary());
  }
  for (Staged& s : staged_) {
    if (!s.file->direct()) continue;
    s.file->write(s.bytes);
    s.file->commit();
  }
  // Only renames from here on: the outputs appear as close together as they can.
  for (Staged& s : staged_) {
    if (s.file->direct()) continue;
    s.file->publish();
    forget(s.slot);
  }
  staged_.clear();
}

void cleanUpOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, removeAndExit);
}

}  // namespace velmor::batch
