#pragma once

#include <windows.h>

#include <vector>

// Where things lie in the live window's client area: the address bar along
// the top of the browsers, the script-bridge pane on the right, the
// browsers side by side below the bar.
namespace window_layout {

inline constexpr wchar_t kWindowClass[] = L"ParentSampleWindow";
inline constexpr int kBarHeight = 36;
inline constexpr int kPaneWidth = 280;
inline constexpr int kGap = 4;      // between two browsers
inline constexpr int kMaxSide = 3200;  // what the pixel memory holds: 3200 x 3200

// Control ids, for GetDlgItem.
inline constexpr int kAddressId = 101;
inline constexpr int kSecondBrowserId = 102;
inline constexpr int kCallListId = 103;
inline constexpr int kAnswerId = 104;
inline constexpr int kDrivenId = 105;  // "Browser 1:", left of the address bar

// The views of `count` browsers in a client area of `width` x `height`.
std::vector<RECT> BrowserViews(int width, int height, int count);
RECT DrivenLabel(int width);
RECT AddressBar(int width);
RECT SecondBrowserButton(int width);
RECT Pane(int width, int height);

}  // namespace window_layout
