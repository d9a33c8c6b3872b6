#include "batch/outputs.hpp"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "batch/arguments.hpp"
#include "common/error.hpp"
#include "common/textfile.hpp"

namespace velmor::batch {
namespace {

// Paths the signal handler removes: files first, then folders, with nothing but unlink and
// rmdir, which are safe inside a handler.
struct Slot {
  std::array<char, 4096> path{};
  bool folder = false;
  std::atomic<bool> used{false};
};
std::array<Slot, 64> slots;

int remember(const std::string& path, bool folder) {
  if (path.size() >= Slot{}.path.size()) return -1;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Slot& s = slots[i];
    if (s.used.load()) continue;
    std::memcpy(s.path.data(), path.c_str(), path.size() + 1);
    s.folder = folder;
    s.used.store(true);
    return static_cast<int>(i);
  }
  return -1;
}

void forget(int slot) {
  if (slot >= 0) slots[static_cast<std::size_t>(slot)].used.store(false);
}

extern "C" void removeAndExit(int signal) {
  for (bool folders : {false, true})
    for (Slot& s : slots)
      if (s.used.load() && s.folder == folders) {
        if (folders) {
          ::rmdir(s.path.data());
        } else {
          ::unlink(s.path.data());
        }
      }
  ::_exit(128 + signal);
}

// The name writeFileAtomically writes first.
std::string atomicTemporary(const std::string& path) {
  return path + ".tmp" + std::to_string(::getpid());
}

// Files the cores write into their data folder.
constexpr std::array<const char*, 5> workFiles = {"f_d_atm.dat", "mass_atm.dat", "datahkl.dat",
                                                  "xrd3d.dat", "intspos.dat"};

}  // namespace

Outputs::~Outputs() {
  for (const Staged& s : staged_) {
    std::remove(s.temporary.c_str());
    forget(s.slot);
    forget(s.atomicSlot);
  }
}

void Outputs::stage(const std::string& target, std::string_view bytes) {
  // Two outputs into one file would leave only the second, after the first was reported.
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::weakly_canonical(target, ec);
  for (const Staged& s : staged_)
    if (s.target == target || (!ec && std::filesystem::weakly_canonical(s.target, ec) == path))
      throw UsageError("two outputs would be the same file " + target);
  const std::string temporary = target + ".part" + std::to_string(::getpid());
  staged_.push_back(
      {target, temporary, remember(temporary, false), remember(atomicTemporary(temporary), false)});
  try {
    writeFileAtomically(temporary, bytes);
  } catch (const Error& e) {
    throw Error(e.message(), target);
  }
}

void Outputs::commit() {
  // Every target is judged before the first rename, so that a target that cannot take a
  // file (a folder) refuses the run with no output renamed into place.
  for (const Staged& s : staged_) {
    std::error_code ec;
    if (std::filesystem::is_directory(s.target, ec))
      throw Error("Cannot write the file: it is a folder", s.target);
  }
  while (!staged_.empty()) {
    const Staged& s = staged_.front();
    std::error_code ec;
    std::filesystem::rename(s.temporary, s.target, ec);
    if (ec) throw Error("Cannot write the file: " + ec.message(), s.target);
    forget(s.slot);
    forget(s.atomicSlot);
    staged_.erase(staged_.begin());
  }
}

WorkFolder::WorkFolder(const std::string& dataFolder) {
  // mkdtemp replaces the six trailing X with letters of its own.
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("velmor-" + std::string(6, 'X'))).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw Error(std::string("Cannot make a work folder: ") + std::strerror(errno), pattern);
  path_ = pattern;
  slots_.push_back(remember(path_, true));
  for (const char* name : workFiles) {
    slots_.push_back(remember(file(name), false));
    slots_.push_back(remember(atomicTemporary(file(name)), false));
  }
  const std::filesystem::path data = std::filesystem::absolute(dataFolder);
  for (const char* name : {"f_d_atm.dat", "mass_atm.dat"}) {
    std::error_code ec;
    if (std::filesystem::exists(data / name, ec))
      std::filesystem::create_symlink(data / name, file(name), ec);
  }
}

WorkFolder::~WorkFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  for (int slot : slots_) forget(slot);
}

std::string WorkFolder::file(const std::string& name) const {
  return path_ + "/" + name;
}

void cleanUpOnSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, removeAndExit);
}

}  // namespace velmor::batch
