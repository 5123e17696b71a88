#pragma once
#include "driver/messages.h"
#include "tape/tape.h"
#include "formats/tsx_image.h"

// Prints what the layout of a TSX image met. False when nothing is to be
// played.
bool ReportTsxLayout(const ImageReport& report, const Tape& tape, const MessagePrinter& printer);
