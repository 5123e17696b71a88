#include "main/entry.h"
#include "platform/os.h"

int main(int argc, char** argv) { return EndProcess(RunProgram(argc, argv)); }
