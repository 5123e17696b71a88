/*
 * Turns the files found on a tape into files in a folder, undoing what it created if one of them
 * fails. Plan settles every path and its bytes in memory first; ExtractFiles then looks for
 * clashes, makes the folder and hands each planned file to WriteOne. The first failure is returned
 * in place of the list of written paths.
 */
#include "record/extract_files.h"

#include "decode/extracted_files.h"
#include "platform/file_writing.h"
#include "record/file_placing.h"

namespace {

struct Planned {
  std::string path;
  std::vector<uint8_t> bytes;
};

std::vector<Planned> Plan(const std::string& dir, const std::vector<FoundFile>& files,
                          const std::vector<std::vector<uint8_t>>& blocks,
                          const std::vector<TurboFile>& turbo) {
  // A dir that already ends in a separator gets no second one: where that is "/", both "out" and
  // "out/" give "out/NAME".
  const bool separated = !dir.empty() && IsPathSeparator(dir.back());
  const std::string folder = separated ? dir : dir + PathSeparator();
  std::vector<Planned> planned;
  for (ExtractedFile& file : ExtractedFiles(files, blocks, turbo)) {
    planned.push_back({folder + file.name, std::move(file.bytes)});
  }
  return planned;
}

Extraction Failure(const std::string& path, int error) {
  return {Extraction::Outcome::Failed, {}, path, SystemErrorText(error)};
}

// Writes one file; created tells whether it is one of this run's own.
bool WriteOne(const Planned& file, bool force, bool& created, Extraction& failure) {
  const Placing placing = PlaceFile(file.path, file.bytes, force);
  // False for a replaced file and on every failure: PlaceFile itself removes a file it created but
  // could not fill.
  created = placing.created;
  switch (placing.outcome) {
    case Placing::Outcome::Written:
      return true;
    case Placing::Outcome::Exists:  // made since the check: still not overwritten
      failure = {Extraction::Outcome::Exists, {}, file.path, {}};
      break;
    case Placing::Outcome::NotPlain:
      failure = {Extraction::Outcome::NotPlain, {}, file.path, {}};
      break;
    case Placing::Outcome::Failed:
      failure = Failure(file.path, placing.error);
      break;
  }
  return false;
}

}  // namespace

Extraction ExtractFiles(const std::string& dir, const std::vector<FoundFile>& files,
                        const std::vector<std::vector<uint8_t>>& blocks, bool force,
                        const std::vector<TurboFile>& turbo) {
  const std::vector<Planned> planned = Plan(dir, files, blocks, turbo);
  // Every path is checked before the folder or any file is made, so a clash found here leaves the
  // disk as it was.
  if (!force) {
    for (const Planned& file : planned) {
      if (PathExists(file.path.c_str())) return {Extraction::Outcome::Exists, {}, file.path, {}};
    }
  }
  int error = 0;
  if (!MakeFolder(dir.c_str(), error)) return Failure(dir, error);
  Extraction extraction;
  std::vector<std::string> created;
  for (const Planned& file : planned) {
    bool own = false;
    Extraction failure;
    const bool wrote = WriteOne(file, force, own, failure);
    // Only files new to the disk are listed for removal; a replaced one is left out, so a later
    // failure does not delete it.
    if (own) created.push_back(file.path);
    if (!wrote) {
      for (const std::string& path : created) RemoveFile(path.c_str());
      return failure;
    }
    extraction.written.push_back(file.path);
  }
  return extraction;
}
