#include "driver/entry.h"
#include "driver/os.h"

int main(int argc, char** argv) { return EndProcess(RunProgram(argc, argv)); }
