#pragma once
// The last file a live recording has found so far, for its line and for the
// silence that ends it, kept up block by block. The files before the last one
// are whole and stay as they are whatever follows (each ends at a header or
// its own end), so a new block is looked at with the last file's blocks
// alone, not with every block of the recording again.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/found_files.h"

struct LastFile {
  std::string text;           // its name and kind, as the line shows them; empty before one
  bool awaitingData = false;  // a header whose data, or a text whose end, is still to come
  bool operator==(const LastFile&) const = default;
};

// What the last of the files tells; nothing for none.
LastFile LastFileOf(const std::vector<FoundFile>& files);

class LastFileWatch {
 public:
  // The next block read, in the recording's order.
  void Add(const std::vector<uint8_t>& block);
  // The last file of all the blocks added.
  const LastFile& Last() const { return last_; }

 private:
  std::vector<std::vector<uint8_t>> tail_;  // the blocks from the last file's first on
  LastFile last_;
};
