#pragma once
// A catalogue text filled in with its printf arguments, as a string rather
// than printed: for lines made of several texts (the tape's list).
#include <string>

#include "texts/texts.h"

std::string MadeText(Language language, Text text, ...);
