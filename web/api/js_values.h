#pragma once
// The values the page's API hands over, as JavaScript values: options read
// with their defaults, bytes as a Uint8Array of the caller's own, a
// binary's addresses.
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "tape/tape.h"

// The option of that key, or otherwise when it is left out.
template <typename T>
T Or(const emscripten::val& object, const char* key, T otherwise) {
  const emscripten::val value = object[key];
  return value.isUndefined() || value.isNull() ? otherwise : value.as<T>();
}

// A copy of the bytes, which outlives the module's memory.
emscripten::val Bytes(const std::vector<uint8_t>& bytes);

// {start, end, execute}, or null for a file that has none.
emscripten::val Addresses(const std::optional<BinaryAddresses>& addresses);
