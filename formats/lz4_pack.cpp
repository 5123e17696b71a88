#include "formats/lz4_pack.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "tape/lz4_block.h"

namespace {

constexpr int HashBits = 12;
constexpr uint32_t HashMultiplier = 2654435761u;  // Knuth's: spreads the 4 bytes
constexpr int BitsPerByte = 8;
constexpr size_t NoPosition = std::numeric_limits<size_t>::max();
// Earlier places a search tries: enough for a good ratio, and a bound on the
// time where one pattern recurs all through the block.
constexpr int CandidatesTried = 256;
// A match this long is taken on at the next place one shorter, unsearched:
// a run of one byte would otherwise be searched to its end at every place.
constexpr size_t LongMatch = 128;
// Every length of a match up to this many is weighed, and its full length.
constexpr size_t MatchLengthsWeighed = 64;
constexpr size_t TokenBytes = 1;
constexpr int64_t Unreached = std::numeric_limits<int64_t>::max();

struct Match {
  size_t length = 0;
  size_t offset = 0;
};

// Where the literals up to a place start, and the bytes up to it.
struct LiteralsStart {
  size_t at = NoPosition;
  int64_t cost = Unreached;
};

uint32_t HashAt(const uint8_t* at) {
  uint32_t word = 0;
  for (size_t i = 0; i < Lz4MinMatch; ++i) word |= uint32_t{at[i]} << (BitsPerByte * i);
  return (word * HashMultiplier) >> (32 - HashBits);
}

// The longest match at each place a match may start, through chains of the
// earlier places whose first bytes hash alike.
std::vector<Match> LongestMatches(const uint8_t* bytes, size_t count) {
  std::vector<Match> longest(count);
  if (count <= Lz4LastMatchStart) return longest;
  const size_t lastStart = count - Lz4LastMatchStart;
  std::vector<size_t> head(size_t{1} << HashBits, NoPosition);
  std::vector<size_t> earlier(count, NoPosition);
  for (size_t at = 0; at <= lastStart; ++at) {
    const uint32_t hash = HashAt(bytes + at);
    const size_t limit = count - Lz4LastLiterals - at;
    Match best;
    if (at > 0 && longest[at - 1].length > LongMatch) {
      best = {longest[at - 1].length - 1, longest[at - 1].offset};
    } else {
      int tried = 0;
      for (size_t from = head[hash]; from != NoPosition && tried < CandidatesTried;
           from = earlier[from], ++tried) {
        if (at - from > Lz4LargestOffset) break;
        if (bytes[from + best.length] != bytes[at + best.length]) continue;
        size_t length = 0;
        while (length < limit && bytes[from + length] == bytes[at + length]) ++length;
        if (length > best.length) best = {length, at - from};
        if (length == limit) break;
      }
    }
    if (best.length >= Lz4MinMatch) longest[at] = best;
    earlier[at] = head[hash];
    head[hash] = at;
  }
  return longest;
}

// The cheapest way, in bytes, to reach each place with literals after an
// earlier match's end: the literals' length bytes step up at 15, then every
// 255, so each band of lengths alike in cost keeps its cheapest start.
class LiteralBands {
 public:
  explicit LiteralBands(size_t count) : bands_(Lz4LengthBytes(count) + 1) {}

  // Offers start (its cost final) to the bands, as place reaches each.
  void Reach(size_t place, const std::vector<int64_t>& startCost) {
    for (size_t band = 0; band < bands_.size(); ++band) {
      const size_t shortest = Shortest(band);
      if (shortest > place) break;
      std::deque<size_t>& starts = bands_[band];
      const size_t start = place - shortest;
      if (startCost[start] != Unreached) {
        while (!starts.empty() && Weight(startCost, starts.back()) >= Weight(startCost, start)) {
          starts.pop_back();
        }
        starts.push_back(start);
      }
      while (!starts.empty() && place - starts.front() > Longest(band)) starts.pop_front();
    }
  }

  // The cheapest start for literals up to place, and its cost.
  LiteralsStart Cheapest(size_t place, const std::vector<int64_t>& startCost) const {
    LiteralsStart best;
    for (size_t band = 0; band < bands_.size(); ++band) {
      if (bands_[band].empty()) continue;
      const size_t start = bands_[band].front();
      const int64_t cost = startCost[start] + static_cast<int64_t>(place - start + band);
      if (cost < best.cost) best = {start, cost};
    }
    return best;
  }

 private:
  static size_t Shortest(size_t band) {
    return band == 0 ? 0 : Lz4NibbleLimit + (band - 1) * Lz4ByteLimit;
  }
  static size_t Longest(size_t band) {
    return band == 0 ? Lz4NibbleLimit - 1 : Shortest(band) + Lz4ByteLimit - 1;
  }
  // Alike in every band: the cost less the start, as literals cost a byte each.
  static int64_t Weight(const std::vector<int64_t>& startCost, size_t start) {
    return startCost[start] - static_cast<int64_t>(start);
  }

  std::vector<std::deque<size_t>> bands_;
};

struct Sequence {
  size_t literalsAt;
  size_t literals;
  Match match;  // length 0: the last sequence
};

// The sequences of the fewest bytes over the longest matches found (and
// every shorter length of them): a shortest path from the start to the end.
std::vector<Sequence> CheapestSequences(const uint8_t* bytes, size_t count) {
  const std::vector<Match> longest = LongestMatches(bytes, count);
  std::vector<int64_t> endCost(count + 1, Unreached);  // a match ends here, or the start
  std::vector<Match> endingMatch(count + 1);
  std::vector<size_t> literalsFrom(count + 1, NoPosition);
  endCost[0] = 0;
  LiteralBands bands(count);
  for (size_t place = 0; place <= count; ++place) {
    bands.Reach(place, endCost);
    const LiteralsStart literals = bands.Cheapest(place, endCost);
    literalsFrom[place] = literals.at;
    if (place == count) break;
    const Match& match = longest[place];
    if (match.length < Lz4MinMatch) continue;
    const auto weigh = [&](size_t length) {
      const int64_t total =
          literals.cost +
          static_cast<int64_t>(TokenBytes + Lz4OffsetBytes + Lz4LengthBytes(length - Lz4MinMatch));
      if (total < endCost[place + length]) {
        endCost[place + length] = total;
        endingMatch[place + length] = {length, match.offset};
      }
    };
    const size_t shortLengths = std::min(match.length, MatchLengthsWeighed);
    for (size_t length = Lz4MinMatch; length <= shortLengths; ++length) weigh(length);
    weigh(match.length);
  }
  std::vector<Sequence> sequences;
  Match next;
  for (size_t end = count;;) {
    const size_t from = literalsFrom[end];
    sequences.push_back({from, end - from, next});
    if (from == 0) break;
    next = endingMatch[from];
    end = from - next.length;
  }
  std::reverse(sequences.begin(), sequences.end());
  return sequences;
}

void PutLengthBytes(std::vector<uint8_t>& out, size_t count) {
  if (count < Lz4NibbleLimit) return;
  for (count -= Lz4NibbleLimit; count >= Lz4ByteLimit; count -= Lz4ByteLimit) {
    out.push_back(Lz4ByteLimit);
  }
  out.push_back(static_cast<uint8_t>(count));
}

uint8_t Nibble(size_t count) {
  return static_cast<uint8_t>(std::min<size_t>(count, Lz4NibbleLimit));
}

}  // namespace

std::vector<uint8_t> PackLz4(const uint8_t* bytes, size_t count) {
  std::vector<uint8_t> out;
  for (const Sequence& s : CheapestSequences(bytes, count)) {
    const size_t matchBeyond = s.match.length == 0 ? 0 : s.match.length - Lz4MinMatch;
    out.push_back(
        static_cast<uint8_t>(Nibble(s.literals) << Lz4LiteralShift | Nibble(matchBeyond)));
    PutLengthBytes(out, s.literals);
    out.insert(out.end(), bytes + s.literalsAt, bytes + s.literalsAt + s.literals);
    if (s.match.length == 0) break;
    out.push_back(static_cast<uint8_t>(s.match.offset));
    out.push_back(static_cast<uint8_t>(s.match.offset >> BitsPerByte));
    PutLengthBytes(out, matchBeyond);
  }
  return out;
}
