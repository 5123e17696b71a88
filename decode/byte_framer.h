#pragma once
// Reads byte frames from the full cycles of a block's signal, each timed
// between edges of one direction: a 0-bit is one long cycle, a 1-bit two
// short ones, told apart at one and a half times the tone's cycle. How
// close each cycle came to that line is kept, for the block's quality; a
// cycle whose two halves are not both of its kind leaves its bit
// unreadable.
#include <cstdint>

class ByteFramer {
 public:
  // The tone's cycle sets the window; the block's first cycle begins at
  // start (its start bit's, already seen to be long).
  void Begin(double toneCycle, double start);

  enum class Result {
    None,   // nothing new
    Byte,   // a byte is complete: Take it
    End,    // the signal stopped between bytes, or a tone began
    Broken  // the signal stopped inside a byte
  };
  // The next edge of the cycles' direction, and the edge of the other
  // direction before it, between the cycle's halves.
  Result Cycle(double middle, double edge);
  // No edge by now: whether the signal has stopped.
  bool Overdue(double now) const { return now - lastEdge_ > overdue_; }
  double CycleLength() const { return cycle_; }
  // The bits of the byte being read; 0 between bytes.
  int BitsInByte() const { return bit_ == Idle ? 0 : bit_; }

  struct Frame {
    uint8_t byte;
    bool frameError;  // start bit not 0 or a stop bit not 1
    double margin;    // 0 on the line between 0 and 1, 1 at the nominal length
    double end;       // where its last cycle ends
  };
  const Frame& Take() const { return frame_; }

 private:
  static constexpr int Idle = -1;
  void StartByte(bool extraOnes, double start);
  void Bit(int value, double margin);
  bool HalfFits(double half, bool isLong) const;

  double cycle_ = 0;  // the short cycle, in samples; follows the tape's speed
  double overdue_ = 0;
  double lastEdge_ = 0;
  double bitStart_ = 0;
  int bit_ = Idle;        // 0: start bit, 1-8 data bits, 9-10 stop bits
  bool halfOne_ = false;  // the first short cycle of a 1-bit is in
  double halfMargin_ = 0;
  uint32_t idleCycles_ = 0;  // short cycles between frames
  bool awaitingTail_ = false;
  // The last frame's last stop bit had one short cycle only: an error of
  // the frame it ran into, for at the end of a block it is no error.
  bool tailMissing_ = false;
  Frame frame_{};
  uint16_t bits_ = 0;
  bool startWrong_ = false;
  bool stopWrong_ = false;
  double worst_ = 1;
};
