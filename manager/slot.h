#pragma once

#include "manager/sigslot.h"

// The base of the browser manager's signal receiving side: its member
// operations can be connected to the process-wide signals.
class CSlot : public sigslot::has_slots<sigslot::single_threaded> {};
