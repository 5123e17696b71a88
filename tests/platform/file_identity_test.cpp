// Which file a path names: one file under its other names is the same, two
// files and streams are not; the path itself, not a link, names what may be
// removed.
#include "platform/file_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

class FileIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "identity-" + std::to_string(getpid());
    mkdir(dir_.c_str(), 0700);
    mkdir(At("sub").c_str(), 0700);
    std::ofstream(At("a")) << "a";
    std::ofstream(At("b")) << "b";
    link(At("a").c_str(), At("hard").c_str());
    symlink("a", At("link").c_str());
  }
  void TearDown() override {
    for (const char* name : {"a", "b", "hard", "link"}) unlink(At(name).c_str());
    rmdir(At("sub").c_str());
    rmdir(dir_.c_str());
  }
  std::string At(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

struct NameCase {
  const char* what;
  const char* name;  // in the test's folder, or a whole path
  bool sameAsA;
  bool stored;
};

const NameCase NameCases[] = {
    {"the same name", "a", true, true},      {"another spelling", "sub/../a", true, true},
    {"a hard link", "hard", true, true},     {"a symbolic link", "link", true, true},
    {"another file", "b", false, true},      {"a folder", "sub", false, false},
    {"nothing there", "none", false, false}, {"a device of characters", "/dev/null", false, false},
};

TEST_F(FileIdentity, OneFileUnderEveryNameAndNoStreams) {
  const std::optional<StoredFile> a = StoredFileAt(At("a").c_str());
  ASSERT_TRUE(a);
  for (const NameCase& c : NameCases) {
    const std::string path = c.name[0] == '/' ? c.name : At(c.name);
    const std::optional<StoredFile> found = StoredFileAt(path.c_str());
    EXPECT_EQ(found.has_value(), c.stored) << c.what;
    EXPECT_EQ(found == a, c.sameAsA) << c.what;
  }
}

struct RemovalCase {
  const char* what;
  const char* name;
  bool removable;
};

// The file open is "a".
const RemovalCase RemovalCases[] = {
    {"its own name", "a", true},
    {"a hard link: the same regular file, named by itself", "hard", true},
    {"a symbolic link to it", "link", false},
    {"another file", "b", false},
    {"nothing there", "none", false},
};

TEST_F(FileIdentity, ThePathItselfMustNameTheOpenRegularFile) {
  std::FILE* open = std::fopen(At("a").c_str(), "ab");
  ASSERT_NE(open, nullptr);
  for (const RemovalCase& c : RemovalCases)
    EXPECT_EQ(PathIsOpenRegularFile(At(c.name).c_str(), open), c.removable) << c.what;
  std::fclose(open);
  std::FILE* device = std::fopen("/dev/null", "wb");
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(PathIsOpenRegularFile("/dev/null", device));
  EXPECT_FALSE(StoredFileOf(device));
  std::fclose(device);
}

}  // namespace
