// A "Dump.dll" without the "CreateInstance" export.

#include <windows.h>

extern "C" __declspec(dllexport) int SomethingElse() { return 0; }
