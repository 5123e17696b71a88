#pragma once
// The bytes of MSX files and CAS images for the tests, written out from the
// MSX's tape format rather than taken from the code.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using ImageBytes = std::vector<uint8_t>;

// The mark that begins every block of a CAS image. Inline, so that the
// tests' own tables at namespace scope find these made before them.
inline const ImageBytes BlockMark = {0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74};

// 10 END as MSX BASIC holds it from 8001: the link to 8007, line number 10,
// END, the line's end, then the end link.
inline const ImageBytes EndProgram = {0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00};

ImageBytes Join(std::initializer_list<ImageBytes> parts);

// A file header block: ten times the file-type byte, then the six-byte name.
ImageBytes Header(uint8_t type, const std::string& name);

// A text's blocks as SAVE writes them and LOAD "CAS:" reads them: 256 bytes
// each, the last filled with 0x1A after the text, so a text of whole blocks
// gets one of fill alone.
std::vector<ImageBytes> TextBlocks(const ImageBytes& text);

// An image of the blocks, each after the mark; an aligned image, as the
// tools write one, has zeros before every mark but the first, up to a
// multiple of 8.
ImageBytes CasImageOf(const std::vector<ImageBytes>& blocks, bool aligned);

// Three CSAVE files, "one.  ", "two.  " and "three.", each a header block
// and the block of 10 END with the seven zeros CSAVE writes after it.
ImageBytes ThreeFileCasImage();
