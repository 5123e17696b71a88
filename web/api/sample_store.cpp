#include "web/api/sample_store.h"

#include <algorithm>

bool SampleStore::begin(AppendTarget& target) {
  if (samples_.size() < used_ + LargestUnitSamples) {
    // Doubling keeps the copies few on a tape of hours.
    samples_.resize(std::max(samples_.size() * 2, used_ + LargestUnitSamples));
  }
  target = {samples_.data() + used_, 0};
  return true;
}

void SampleStore::finish(const AppendTarget& target) { used_ += target.length; }

std::vector<uint8_t> SampleStore::Take() {
  samples_.resize(used_);
  used_ = 0;
  return std::move(samples_);
}
