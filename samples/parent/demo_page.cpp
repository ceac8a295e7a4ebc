/*
 * Builds the URL by encoding a resource of the running executable with the channel's Base64.
 */
#include "samples/parent/demo_page.h"

#include <windows.h>

#include "samples/parent/host_channel.h"

std::string DemoPageUrl() {
  // A null module means the executable itself, so the page has to be linked into it.
  HRSRC resource = FindResourceW(nullptr, L"DEMO_PAGE", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  HGLOBAL loaded = LoadResource(nullptr, resource);
  return "data:text/html;base64," + Base64(LockResource(loaded), SizeofResource(nullptr, resource));
}
