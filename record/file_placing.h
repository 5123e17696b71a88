#pragma once
// A file of the program's own put in its place: created where nothing is, or
// put in the place of a plain file, never written through a link.
#include <cstdint>
#include <string>
#include <vector>

struct Placing {
  enum class Outcome { Written, Exists, NotPlain, Failed };
  Outcome outcome = Outcome::Written;
  bool created = false;  // Written: nothing was there before; the file is this run's own
  int error = 0;         // Failed: the system's code
};

// Writes bytes into the file at path. Where nothing is there it is created at
// once (no check before it), so that a file made meanwhile is not
// overwritten: Exists. With replace, a plain file there is replaced by a new
// one renamed over it, so that no link there is followed and the other names
// of a file with several keep what they hold; anything else there (a link, a
// folder, a device) is left as it is: NotPlain. A file this call created and
// could not write whole is removed again.
Placing PlaceFile(const std::string& path, const std::vector<uint8_t>& bytes, bool replace);
