#pragma once
#include "tape/layout.h"
#include "texts/messages.h"

// Prints what the layout met, in its order. False when nothing is to be
// played.
bool ReportLayout(const Layout& layout, const MessagePrinter& printer);
