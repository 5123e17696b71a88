#pragma once
// What the page says of a layout, in the console's own texts: each note
// the layout met, as the console prints it.
#include <string>

#include "tape/layout_message.h"
#include "texts/texts.h"

// The note's text in the language, as the console's play prints it
// (play/image_report), its line end included.
std::string LayoutNoteText(Language language, const LayoutMessage& message);
