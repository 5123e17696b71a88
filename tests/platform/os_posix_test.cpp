/*
 * Checks path handling and file reading on POSIX against literal results. The path tests work on
 * strings alone, while the file tests use the real file system under /tmp. There an opened handle
 * passes from OpenForReading through the size query and the chunk reads to CloseFile, with one
 * error variable handed along.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/os.h"

namespace {

TEST(PosixPaths, LowerPerByteInTheCLocale) {
  // '@' '[' '`' '{' border A-Z and a-z; the UTF-8 bytes of an A-umlaut stay.
  std::string path = "/Opt/QEL@[`{\xC3\x84Z";
  LowerPathInPlace(path);
  EXPECT_EQ(path, "/opt/qel@[`{\xC3\x84z");
}

struct NameStartCase {
  const char* path;
  // Index of the name's first byte: in "/usr/bin/qelcsave" the last slash is at 8, so 9.
  size_t start;
};

const NameStartCase NameStartCases[] = {
    {"/usr/bin/qelcsave", 9},
    {"qelcsave", 0},  // no directory
    {"./x", 2},
    {"/a/", 3},   // ends in a separator: empty name
    {"a\\b", 0},  // a backslash is an ordinary byte here
    {"", 0},
};

TEST(PosixPaths, FileNameStartsAfterTheLastSlash) {
  for (const NameStartCase& c : NameStartCases) EXPECT_EQ(FileNameStart(c.path), c.start) << c.path;
  EXPECT_TRUE(IsPathSeparator('/'));
  EXPECT_FALSE(IsPathSeparator('\\'));
}

TEST(PosixPaths, OwnPathIsThePathStartedUnder) {
  EXPECT_EQ(OwnProgramPath("/tmp/links/MyCSAVE.x"), "/tmp/links/MyCSAVE.x");
  EXPECT_EQ(OwnProgramPath(nullptr), "");
}

struct OpenFailureCase {
  const char* path;
  int error;
};

const OpenFailureCase OpenFailureCases[] = {
    {"/nonexistent-qel-dir/file.bin", ENOENT},  // missing directory
    {"", ENOENT},                               // empty path
    {"/tmp", EISDIR},                           // a directory
};

TEST(PosixFiles, OpenFailsWithTheSystemsCode) {
  for (const OpenFailureCase& c : OpenFailureCases) {
    NativeFile file = -1;
    int error = 0;
    EXPECT_FALSE(OpenForReading(c.path, file, error)) << c.path;
    // Opening a directory read-only succeeds on POSIX, so EISDIR for "/tmp" depends on
    // OpenForReading refusing it.
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST(PosixFiles, ReadsAnOpenedFileToItsEnd) {
  // A writable array, since mkstemp replaces the X's in place; the later open and unlink use the
  // resulting name.
  char path[] = "/tmp/qel-os-test-XXXXXX";
  const int writer = mkstemp(path);
  ASSERT_GE(writer, 0);
  // Split in two because A, B and C are hex digits and would otherwise extend the \xff escape.
  const char content[] =
      "\x00\xff"
      "ABC";
  constexpr ssize_t ContentSize = sizeof content - 1;  // without the NUL
  ASSERT_EQ(write(writer, content, ContentSize), ContentSize);
  close(writer);

  NativeFile file = -1;
  int error = 0;
  ASSERT_TRUE(OpenForReading(path, file, error));
  EXPECT_EQ(QueryFileSize(file), static_cast<uint64_t>(ContentSize));
  uint8_t buffer[8] = {};
  EXPECT_EQ(ReadFileChunk(file, buffer, 3, error), 3);
  EXPECT_EQ(buffer[0], 0x00);
  EXPECT_EQ(buffer[1], 0xff);
  EXPECT_EQ(buffer[2], 'A');
  // Five bytes less the three already read leaves two, although the buffer has room for eight.
  EXPECT_EQ(ReadFileChunk(file, buffer, sizeof buffer, error), 2);
  EXPECT_EQ(ReadFileChunk(file, buffer, sizeof buffer, error), 0);  // the end
  CloseFile(file);
  unlink(path);
}

}  // namespace
