#pragma once

// The sandbox information that CefExecuteProcess and CefInitialize take.
// The engine runs its own sandbox, so this object carries nothing; it only
// keeps the application's start-up sequence as it is with the framework.
extern "C" {
void* cef_sandbox_info_create();
void cef_sandbox_info_destroy(void* sandbox_info);
}
