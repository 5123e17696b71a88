#pragma once
#include <cstdint>

#include "driver/os.h"

// The input file, read forward a byte at a time through a buffer so that a
// byte costs no system call.
struct InputFile {
  NativeFile handle = 0;
  uint64_t knownSize = 0;  // asked again at every refill
  uint32_t position = 0;   // next byte in buffer
  uint32_t filled = 0;     // bytes in buffer
  bool ended = false;      // end reached or a read failed
  uint8_t buffer[65536];  // holds the largest MSX program image whole
};

// Opens path for reading; on failure false with the system's error code.
bool OpenInputFile(const char* path, InputFile& file, int& error);

// The file's first bytes, as many as the buffer holds; only before the first
// ReadInputByte.
const uint8_t* InputHead(InputFile& file, size_t& length);

// The next byte, or -1 once the file has ended or a read has failed.
int ReadInputByte(InputFile& file);

// The file's size, as last asked of the system.
uint64_t InputFileSize(InputFile& file);

void CloseInputFile(InputFile& file);
