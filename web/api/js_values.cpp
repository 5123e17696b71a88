/*
 * Turns C++ results into JavaScript values that share no memory with them.
 */
#include "web/api/js_values.h"

using emscripten::val;

val Bytes(const std::vector<uint8_t>& bytes) {
  // The view is only a window on the module's memory; slice copies it out.
  return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

val Addresses(const std::optional<BinaryAddresses>& addresses) {
  if (!addresses) return val::null();
  val object = val::object();
  object.set("start", addresses->start);
  object.set("end", addresses->end);
  object.set("execute", addresses->execute);
  return object;
}
