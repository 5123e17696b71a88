#pragma once

// What the recording looks like to the MSX: which BASIC command could have
// written it to tape.
enum TapeMode { Save = 0, BSave = 1, CSave = 2 };
