#pragma once

#include <windows.h>

#include "channel/channel_record.h"

// Prints one notification as one line on the standard output.
void PrintNotification(ULONG_PTR id, const ChannelRecord& record);
