#pragma once
#include <cstdint>
#include <vector>

// A text with its line ends as the MSX reads them. LOAD ends a line at CR
// and passes over LF, so a text whose lines end in LF alone (as most
// editors outside DOS and Windows write it) would load as one line: every LF
// without a CR before it becomes CR LF. A CR LF or a lone CR stays, and so
// does everything from the text's end (its first 0x1A) on, which the MSX
// never reads; a text with no such LF comes back as it was.
std::vector<uint8_t> WithMsxLineEnds(std::vector<uint8_t> text);
