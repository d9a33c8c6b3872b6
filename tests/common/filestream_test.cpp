// Whole-file writes: a regular target replaced only once complete, through its symbolic
// links; devices, FIFOs and open descriptors written directly; nothing left behind by a
// write that fails or is dropped. And the memory check before a job allocates.
#include "common/filestream.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.hpp"
#include "common/memory.hpp"
#include "common/textfile.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velmor-filestream-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  static void write(const std::string& path, std::string_view bytes) {
    AtomicOutputFile out(path);
    out.write(bytes);
    out.commit();
  }
  fs::path dir_;
};

TEST_F(OutputFiles, ReplacedOnlyWhenCommittedLeavingNoTemporary) {
  write(file("a.dat"), "old");
  {
    AtomicOutputFile out(file("a.dat"));
    out.write("new");
    // While it is written, neither the target nor the folder shows anything of it.
    EXPECT_EQ(readWholeFile(file("a.dat")), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"a.dat"});
  }
  EXPECT_EQ(readWholeFile(file("a.dat")), "old");
  write(file("a.dat"), "new");
  EXPECT_EQ(readWholeFile(file("a.dat")), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"a.dat"});
}

// A link stays a link and its final target takes the bytes, relative targets included;
// a dangling link makes the file it names.
TEST_F(OutputFiles, SymbolicLinksAreFollowed) {
  fs::create_directory(file("sub"));
  write(file("sub/real.dat"), "old");
  fs::create_symlink("sub/real.dat", file("link.dat"));
  fs::create_symlink("link.dat", file("chain.dat"));
  fs::create_symlink("sub/new.dat", file("dangling.dat"));
  write(file("chain.dat"), "through two links");
  write(file("dangling.dat"), "made");
  EXPECT_TRUE(fs::is_symlink(file("link.dat")));
  EXPECT_TRUE(fs::is_symlink(file("chain.dat")));
  EXPECT_EQ(readWholeFile(file("sub/real.dat")), "through two links");
  EXPECT_EQ(readWholeFile(file("sub/new.dat")), "made");
  EXPECT_EQ(names(), (std::vector<std::string>{"chain.dat", "dangling.dat", "link.dat", "sub"}));
}

// Devices, FIFOs and open descriptors take the bytes as they are and stay what they are.
TEST_F(OutputFiles, DevicesFifosAndDescriptorsAreWrittenDirectly) {
  write("/dev/null", "gone");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  const std::string fifo = file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string readBack;
  std::thread reader([&] {
    readBack =
        std::string(std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(fifo)), {});
  });
  write(fifo, "through the fifo");
  reader.join();
  EXPECT_EQ(readBack, "through the fifo");
  EXPECT_TRUE(fs::is_fifo(fifo));

  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  write("/dev/fd/" + std::to_string(pipe[1]), "through a descriptor");
  ::close(pipe[1]);
  char buffer[64] = {};
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(::read(pipe[0], buffer, sizeof buffer))),
            "through a descriptor");
  ::close(pipe[0]);
  EXPECT_EQ(names(), std::vector<std::string>{"fifo"});
}

TEST_F(OutputFiles, RefusalsNameTheFileAndTheProblem) {
  fs::create_directory(file("adir"));
  fs::create_symlink("adir", file("dirlink"));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{"", "the file name is empty"},
               {file("adir"), "it is a folder"},
               {file("dirlink"), "it is a folder"},
               {file("missing/x.dat"), "No such file or directory"},
               {"/dev/full", "No space left on device"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      write(c.path, std::string(100000, 'x'));
      FAIL() << "expected an Error";
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), c.path);
      EXPECT_NE(e.message().find(c.reason), std::string::npos) << e.message();
    }
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"adir", "dirlink"}));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// finish() names the complete temporary beside the target; publish() moves it into place.
TEST_F(OutputFiles, FinishNamesThenPublishRenames) {
  AtomicOutputFile out(file("b.dat"));
  EXPECT_FALSE(out.direct());
  out.write("bytes");
  out.finish();
  ASSERT_FALSE(out.temporary().empty());
  EXPECT_EQ(readWholeFile(out.temporary()), "bytes");
  EXPECT_FALSE(fs::exists(file("b.dat")));
  out.publish();
  EXPECT_EQ(readWholeFile(file("b.dat")), "bytes");
  EXPECT_EQ(names(), std::vector<std::string>{"b.dat"});
}

TEST(Memory, DetectorPixelsAndTheCheck) {
  EXPECT_EQ(detectorPixels(2300, 2300), 5'290'000u);
  EXPECT_EQ(detectorPixels(0.4f, 100), 0u);
  EXPECT_EQ(detectorPixels(-5, 100), 0u);
  EXPECT_EQ(detectorPixels(1e30f, 1e30f), 2147483648ull * 2147483648ull);
  EXPECT_NO_THROW(checkMemory(1000, "a little"));
  try {
    checkMemory(UINT64_MAX, "an image of 1E+30 x 1E+30 pixels");
    FAIL() << "expected an Error";
  } catch (const Error& e) {
    EXPECT_EQ(e.message().rfind("Not enough memory for an image of 1E+30 x 1E+30 pixels: it needs "
                                "about ",
                                0),
              0u)
        << e.message();
  }
  // The address-space limit counts as what there is.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
  rlimit lower = old;
  lower.rlim_cur = std::min<rlim_t>(old.rlim_cur, rlim_t{64} << 30);
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &lower), 0);
  EXPECT_LE(usableMemory(), std::uint64_t{64} << 30);
  ::setrlimit(RLIMIT_AS, &old);
}

}  // namespace
}  // namespace velmor
