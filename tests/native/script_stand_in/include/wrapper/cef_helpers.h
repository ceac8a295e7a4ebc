#pragma once

// Stand-in: the native test calls the handler on its one thread, which
// stands for the renderer thread.
#define CEF_REQUIRE_RENDERER_THREAD() ((void)0)
