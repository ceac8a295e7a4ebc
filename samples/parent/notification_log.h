#pragma once

#include <windows.h>

#include "samples/parent/host_channel.h"

// Prints one notification as one line on the standard output.
void PrintNotification(ULONG_PTR id, const ChannelRecord& record);
