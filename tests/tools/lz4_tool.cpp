// Our LZ4 packer for the tests that unpack on the MSX (tests/e2e/lz4_cases.sh):
//   lz4_tool pack IN OUT    the bytes of IN packed into OUT as one block
//   lz4_tool inputs DIR     the tests' inputs (tests/support/lz4_inputs.h),
//                           each into DIR/NAME
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/lz4_pack.h"
#include "tests/support/lz4_inputs.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int Usage = 2;
  const std::vector<std::string> words(argv + 1, argv + argc);
  try {
    if (words.size() == 3 && words[0] == "pack") {
      const std::vector<uint8_t> bytes = ReadAll(words[1]);
      WriteAll(words[2], PackLz4(bytes.data(), bytes.size()));
      return 0;
    }
    if (words.size() == 2 && words[0] == "inputs") {
      for (const Lz4Input& input : Lz4Inputs()) WriteAll(words[1] + "/" + input.name, input.bytes);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lz4_tool: %s\n", e.what());
    return 1;
  }
  std::fputs("usage: lz4_tool pack IN OUT | lz4_tool inputs DIR\n", stderr);
  return Usage;
}
