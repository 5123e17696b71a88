// The keys in a terminal's bytes: Space, q, Q and a lone Escape act; the
// escape sequences of other keys and every other byte do not; bytes that end
// inside a sequence are told apart, for the reader to wait for the rest.
#include "terminal/key_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keys = std::vector<PlayKey>;
constexpr PlayKey P = PlayKey::Pause;
constexpr PlayKey S = PlayKey::Stop;
constexpr PlayKey N = PlayKey::Next;
constexpr PlayKey B = PlayKey::Previous;  // back
constexpr PlayKey H = PlayKey::Home;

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
    // Right, Left and Home in a terminal's normal mode (CSI) and its
    // application mode (SS3, as less or vi leave some terminals)
    {"the right arrow (CSI C)", "\x1b[C", {N}},
    {"the right arrow (SS3 C)", "\x1bOC", {N}},
    {"the left arrow (CSI D)", "\x1b[D", {B}},
    {"the left arrow (SS3 D)", "\x1bOD", {B}},
    {"Home (CSI H)", "\x1b[H", {H}},
    {"Home (SS3 H)", "\x1bOH", {H}},
    {"Home of the editing keypad (CSI 1 ~)", "\x1b[1~", {H}},
    {"Home of rxvt (CSI 7 ~)", "\x1b[7~", {H}},
    {"0 for Home", "0", {H}},
    {"Ctrl and the right arrow (CSI 1 ; 5 C): not ours", "\x1b[1;5C", {}},
    {"End (CSI 4 ~): not ours", "\x1b[4~", {}},
    {"F4 of the editing keypad (CSI 14 ~): not Home", "\x1b[14~", {}},
    {"two rights, a left and a space in one read", "\x1b[C\x1b[C\x1b[D ", {N, N, B, P}},
    {"a right arrow cut short is not yet one", "\x1b[", {}},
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

bool EndsInside(const std::string& bytes) {
  return EndsInsideSequence(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct EndCase {
  const char* what;
  std::string bytes;
  bool inside;  // more may finish a key's sequence: the reader waits for it
};

const EndCase EndCases[] = {
    {"nothing", "", false},
    {"an Escape", "\x1b", true},
    {"an Escape after a space", " \x1b", true},
    {"Escape twice: the first a key, the second may begin one", "\x1b\x1b", true},
    {"Escape and a bracket", "\x1b[", true},
    {"a control sequence in its parameters", "\x1b[1;", true},
    {"Escape and O", "\x1bO", true},
    {"the up arrow, whole", "\x1b[A", false},
    {"F1, whole", "\x1bOP", false},
    {"an arrow, then an Escape", "\x1b[A\x1b", true},
    {"Escape, then q: both keys", "\x1bq", false},
    {"a plain key", "q", false},
};

TEST(KeyBytes, TellWhenTheyEndInsideASequence) {
  for (const EndCase& c : EndCases) EXPECT_EQ(EndsInside(c.bytes), c.inside) << c.what;
}

}  // namespace
