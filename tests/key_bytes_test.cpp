// The keys in a terminal's bytes: Space, q, Q and a lone Escape act; the
// escape sequences of other keys and every other byte do not.
#include "driver/key_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keys = std::vector<PlayKey>;
constexpr PlayKey P = PlayKey::Pause;
constexpr PlayKey S = PlayKey::Stop;

Keys Decode(const std::string& bytes, size_t room = 16) {
  Keys keys(room);
  const size_t found = DecodeKeyBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      keys.data(), room);
  keys.resize(found);
  return keys;
}

struct KeyCase {
  const char* what;
  std::string bytes;
  Keys keys;
};

const KeyCase KeyCases[] = {
    {"space", " ", {P}},
    {"q", "q", {S}},
    {"capital Q", "Q", {S}},
    {"a lone Escape", "\x1b", {S}},
    {"two spaces in one read", "  ", {P, P}},
    {"the up arrow (CSI A)", "\x1b[A", {}},
    {"F1 (SS3 P)", "\x1bOP", {}},
    {"F5, with parameters (CSI 15 ~)", "\x1b[15~", {}},
    {"a space after an arrow", "\x1b[B ", {P}},
    {"Escape twice", "\x1b\x1b", {S, S}},
    {"Escape, then q", "\x1bq", {S, S}},
    {"a sequence cut short", "\x1b[1;", {}},
    {"other keys and Enter", "x1\r\n\t", {}},
};

TEST(KeyBytes, DecodeAsTheKeysWereTyped) {
  for (const KeyCase& c : KeyCases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(KeyBytes, NoMoreThanTheRoom) { EXPECT_EQ(Decode("q  q", 2), (Keys{S, P})); }

}  // namespace
