#pragma once
#include "driver/messages.h"
#include "tape/layout.h"

// Prints what the layout met, in its order. False when nothing is to be
// played.
bool ReportLayout(const Layout& layout, const MessagePrinter& printer);
