// The layer's translations between the framework and the engine: key and
// mouse events, window-open dispositions, cookie matching, error codes,
// cursor names and external schemes.

#include <gtest/gtest.h>

#include "runtime/browser/external_schemes.h"
#include "runtime/browser/net_errors.h"
#include "runtime/browser/page_agent.h"
#include "runtime/browser/page_input.h"
#include "runtime/browser/popup_opener.h"
#include "runtime/cookies/cookie_url.h"

namespace cef_runtime {
namespace {

// Unset fields keep the zeros CefKeyEvent starts with, so the translation under test has only
// type, key code and modifiers to go on.
CefKeyEvent Key(cef_key_event_type_t type, int code, uint32_t modifiers = 0) {
  CefKeyEvent event;
  event.type = type;
  event.windows_key_code = code;
  event.modifiers = modifiers;
  return event;
}

// An event and the fields its translation must have. The event's modifiers are EVENTFLAG bits,
// while the expected ones are the engine's own mask: Alt 1, Ctrl 2, Command 4, Shift 8. In
// location, 2 is the right-hand key of a pair and 3 the key pad.
struct KeyCase {
  CefKeyEvent event;
  const char* type;
  const char* key;
  const char* code;
  int modifiers;
  int location;
};

TEST(KeyTranslationTest, KeyEventsBecomeTheEnginesKeyEvents) {
  // Shift and Caps Lock cancel out for a letter: 'A' with both gives "a", yet Shift still counts
  // as 8 in the mask and Caps Lock adds nothing. Caps Lock leaves the digit alone, while Shift
  // turns '1' into "!" even on the key-up. Ctrl and Alt on the left arrow add up to 2 + 1 = 3.
  const KeyCase cases[] = {
      {Key(KEYEVENT_RAWKEYDOWN, 'A'), "rawKeyDown", "a", "KeyA", 0, 0},
      {Key(KEYEVENT_RAWKEYDOWN, 'A', EVENTFLAG_SHIFT_DOWN), "rawKeyDown", "A", "KeyA", 8, 0},
      {Key(KEYEVENT_RAWKEYDOWN, 'A', EVENTFLAG_CAPS_LOCK_ON), "rawKeyDown", "A", "KeyA", 0, 0},
      {Key(KEYEVENT_RAWKEYDOWN, 'A', EVENTFLAG_CAPS_LOCK_ON | EVENTFLAG_SHIFT_DOWN), "rawKeyDown", "a", "KeyA", 8, 0},
      {Key(KEYEVENT_RAWKEYDOWN, '1', EVENTFLAG_CAPS_LOCK_ON), "rawKeyDown", "1", "Digit1", 0, 0},
      {Key(KEYEVENT_KEYUP, '1', EVENTFLAG_SHIFT_DOWN), "keyUp", "!", "Digit1", 8, 0},
      {Key(KEYEVENT_RAWKEYDOWN, VK_RETURN, EVENTFLAG_IS_KEY_PAD), "rawKeyDown", "Enter", "Enter", 0, 3},
      {Key(KEYEVENT_RAWKEYDOWN, VK_SHIFT, EVENTFLAG_SHIFT_DOWN | EVENTFLAG_IS_RIGHT), "rawKeyDown", "Shift",
       "ShiftRight", 8, 2},
      {Key(KEYEVENT_RAWKEYDOWN, VK_LEFT, EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN), "rawKeyDown", "ArrowLeft",
       "ArrowLeft", 3, 0},
      {Key(KEYEVENT_KEYDOWN, VK_F12, EVENTFLAG_COMMAND_DOWN), "keyDown", "F12", "F12", 4, 0},
      {Key(KEYEVENT_RAWKEYDOWN, VK_OEM_4), "rawKeyDown", "[", "BracketLeft", 0, 0},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so that no half of a surrogate pair carries over from the one before.
    char16_t pending = 0;
    const Json params = PageInput::KeyParams(c.event, pending);
    SCOPED_TRACE(params.dump());
    EXPECT_EQ(c.type, params.value("type", std::string()));
    EXPECT_EQ(c.key, params.value("key", std::string()));
    EXPECT_EQ(c.code, params.value("code", std::string()));
    // The fallback of -1 matches no expected number, so a missing field fails here; a fallback of
    // 0 would let it pass in the cases that expect 0.
    EXPECT_EQ(c.modifiers, params.value("modifiers", -1));
    EXPECT_EQ(c.location, params.value("location", -1));
    EXPECT_EQ(c.event.windows_key_code, params.value("windowsVirtualKeyCode", -1));
  }
}

// One `pending` serves the whole test because it carries the first half of a pair from one
// KeyParams call to the next; the order of the calls matters.
TEST(KeyTranslationTest, CharactersTravelInTheKeyCodeAndPairSurrogates) {
  char16_t pending = 0;
  Json params = PageInput::KeyParams(Key(KEYEVENT_CHAR, 0x00FC), pending);
  EXPECT_EQ("char", params.value("type", std::string()));
  // The text is UTF-8: the single unit 0x00FC becomes the two bytes C3 BC.
  EXPECT_EQ("\xC3\xBC", params.value("text", std::string()));
  // U+1F600 arrives as two WM_CHAR units: nothing for the first.
  EXPECT_TRUE(PageInput::KeyParams(Key(KEYEVENT_CHAR, 0xD83D), pending).is_null());
  // The second unit completes the pair: 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) =
  // 0x1F600, four bytes in UTF-8.
  params = PageInput::KeyParams(Key(KEYEVENT_CHAR, 0xDE00), pending);
  EXPECT_EQ("\xF0\x9F\x98\x80", params.value("text", std::string()));
  // The stored half is used up; left in place, it could be joined to a later character.
  EXPECT_EQ(0, pending);
}

// A character of AltGr (Ctrl and Alt held) goes without them, so that the
// engine inserts it; Ctrl or Alt alone stays, as does the key's own event.
TEST(KeyTranslationTest, AnAltGrCharacterGoesWithoutCtrlAndAlt) {
  // Only the Ctrl and Alt bits go: '{' with Ctrl, Alt and Shift would be 2 + 1 + 8 = 11 and must
  // come out as 8. The raw key-down of Q keeps 2 + 1 = 3, since the exception is for character
  // events.
  const struct {
    CefKeyEvent event;
    int modifiers;
  } cases[] = {
      {Key(KEYEVENT_CHAR, '@', EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN), 0},
      {Key(KEYEVENT_CHAR, '{', EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN | EVENTFLAG_SHIFT_DOWN), 8},
      {Key(KEYEVENT_CHAR, 0x01, EVENTFLAG_CONTROL_DOWN), 2},
      {Key(KEYEVENT_CHAR, 'x', EVENTFLAG_ALT_DOWN), 1},
      {Key(KEYEVENT_RAWKEYDOWN, 'Q', EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN), 3},
  };
  for (const auto& c : cases) {
    char16_t pending = 0;
    const Json params = PageInput::KeyParams(c.event, pending);
    EXPECT_EQ(c.modifiers, params.value("modifiers", -1)) << params.dump();
  }
}

TEST(PopupTranslationTest, DispositionFollowsFeaturesAndTheClick) {
  // Names several window features but no size, and must still open a tab; the width and height in
  // `sized` are what make a popup.
  const Json linkFeatures = Json::array({"menubar", "toolbar", "status", "scrollbars", "resizable", "noopener"});
  const Json sized = Json::array({"width=300", "height=200"});
  // `button` and `modifiers` describe the last click and matter when `gesture` is true. Then the
  // middle button or Ctrl gives a background tab, Ctrl with Shift a foreground tab, and Shift
  // alone a new window. A sized window is a popup even without a gesture and with Ctrl held.
  struct Case {
    Json features;
    bool gesture;
    cef_mouse_button_type_t button;
    uint32_t modifiers;
    cef_window_open_disposition_t expected;
  } cases[] = {
      {linkFeatures, true, MBT_LEFT, 0, WOD_NEW_FOREGROUND_TAB},
      {Json::array(), false, MBT_LEFT, 0, WOD_NEW_FOREGROUND_TAB},
      {sized, true, MBT_LEFT, 0, WOD_NEW_POPUP},
      {sized, false, MBT_LEFT, EVENTFLAG_CONTROL_DOWN, WOD_NEW_POPUP},
      {linkFeatures, true, MBT_MIDDLE, 0, WOD_NEW_BACKGROUND_TAB},
      {linkFeatures, true, MBT_LEFT, EVENTFLAG_CONTROL_DOWN, WOD_NEW_BACKGROUND_TAB},
      {linkFeatures, true, MBT_LEFT, EVENTFLAG_CONTROL_DOWN | EVENTFLAG_SHIFT_DOWN, WOD_NEW_FOREGROUND_TAB},
      {linkFeatures, true, MBT_LEFT, EVENTFLAG_SHIFT_DOWN, WOD_NEW_WINDOW},
      // Modifiers of an old click do not count for a window opened by script.
      {linkFeatures, false, MBT_LEFT, EVENTFLAG_SHIFT_DOWN, WOD_NEW_FOREGROUND_TAB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.features.dump());
    EXPECT_EQ(c.expected, PopupOpener::Disposition(c.features, c.gesture, c.button, c.modifiers));
  }
  // A feature with a value sets both the number and its "set" flag, and a bare name such as
  // "toolbar" switches the feature on. The height is not named, so heightSet must stay false,
  // which tells a missing height from one of 0.
  const CefPopupFeatures features = PopupOpener::Features(Json::array({"left=5", "width=300", "toolbar"}));
  EXPECT_TRUE(features.xSet && features.widthSet && !features.heightSet);
  EXPECT_EQ(5, features.x);
  EXPECT_EQ(300, features.width);
  EXPECT_TRUE(features.toolBarVisible);
}

TEST(CookieMatchTest, AUrlGetsItsHostsAndDomainsCookiesOnMatchingPaths) {
  // A leading dot in `domain` marks a cookie that subdomains get too; without it the cookie
  // belongs to that one host.
  auto cookie = [](const char* domain, const char* path, bool secure) {
    return Json{{"name", "n"}, {"domain", domain}, {"path", path}, {"secure", secure}};
  };
  // Domains match at a dot and paths at a slash, not by bare text: badexample.com ends in
  // "example.com" but gets nothing, and "/docs" covers "/docs" and "/docs/x" but not "/docsx". The
  // port plays no part, and a secure cookie needs https. In the last row the user name, query and
  // fragment must drop out and the host compare without regard to case.
  struct Case {
    Json cookie;
    const char* url;
    bool sent;
  } cases[] = {
      {cookie("example.com", "/", false), "http://example.com/a", true},
      {cookie("example.com", "/", false), "http://www.example.com/", false},  // host cookie
      {cookie(".example.com", "/", false), "http://www.example.com/", true},
      {cookie(".example.com", "/", false), "http://example.com:8080/", true},
      {cookie(".example.com", "/", false), "http://badexample.com/", false},
      {cookie("example.com", "/docs", false), "http://example.com/docs/x", true},
      {cookie("example.com", "/docs", false), "http://example.com/docs", true},
      {cookie("example.com", "/docs", false), "http://example.com/docsx", false},
      {cookie("example.com", "/", true), "http://example.com/", false},
      {cookie("example.com", "/", true), "https://example.com/", true},
      {cookie("example.com", "/", false), "http://user@EXAMPLE.com/?q#f", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " " + c.cookie.dump());
    const auto url = ParseCookieUrl(c.url);
    // An assertion and not an expectation, because the next line dereferences the result.
    ASSERT_TRUE(url);
    EXPECT_EQ(c.sent, CookieMatches(c.cookie, *url));
  }
  // Text without a scheme and a URL with an empty host both give no value, not an empty URL that
  // could match something.
  EXPECT_FALSE(ParseCookieUrl("not a url"));
  EXPECT_FALSE(ParseCookieUrl("http:///path"));
}

TEST(CookieMatchTest, CookiesAreSetAgainAsTheHostsOwnOrAsDomainCookies) {
  const Json host = {{"name", "a"}, {"value", "1"}, {"domain", "127.0.0.1"}, {"path", "/p"}, {"session", true}};
  // A host cookie is described by a URL built from its domain and path, with http as it is not
  // secure. A domain in the result would make it a domain cookie, which subdomains also get. A
  // session cookie must carry no expiry.
  Json param = CookieParamOf(host);
  EXPECT_EQ("http://127.0.0.1/p", param.value("url", std::string()));
  EXPECT_FALSE(param.contains("domain"));
  EXPECT_FALSE(param.contains("expires"));
  const Json domain = {{"name", "b"}, {"domain", ".example.com"}, {"path", "/"}, {"secure", true},
                       {"session", false}, {"expires", 2000000000.0}};
  param = CookieParamOf(domain);
  EXPECT_EQ(".example.com", param.value("domain", std::string()));
  EXPECT_EQ(2000000000.0, param.value("expires", 0.0));
  // The second argument replaces the cookie's own expiry; 1 is one second after the epoch, long
  // past.
  EXPECT_EQ(1.0, CookieParamOf(domain, 1.0).value("expires", 0.0));
}

// The name after "net::" selects the code. An unknown name, or text without that form, becomes
// ERR_FAILED, so a failure still reads as an error.
TEST(NetErrorTest, ChromiumsErrorTextsGiveTheFrameworksCodes) {
  EXPECT_EQ(ERR_CONNECTION_REFUSED, NetErrorCode("net::ERR_CONNECTION_REFUSED"));
  EXPECT_EQ(ERR_NAME_NOT_RESOLVED, NetErrorCode("net::ERR_NAME_NOT_RESOLVED"));
  EXPECT_EQ(ERR_ABORTED, NetErrorCode("net::ERR_ABORTED"));
  EXPECT_EQ(ERR_UNKNOWN_URL_SCHEME, NetErrorCode("net::ERR_UNKNOWN_URL_SCHEME"));
  EXPECT_EQ(ERR_FAILED, NetErrorCode("net::ERR_SOMETHING_NEW"));
  EXPECT_EQ(ERR_FAILED, NetErrorCode("Cannot navigate"));
}

TEST(CursorTest, CssCursorsGiveTheFrameworksTypes) {
  EXPECT_EQ(CT_HAND, CursorTypeOf("pointer"));
  EXPECT_EQ(CT_IBEAM, CursorTypeOf("text"));
  EXPECT_EQ(CT_MOVE, CursorTypeOf("move"));
  EXPECT_EQ(CT_NORTHWESTSOUTHEASTRESIZE, CursorTypeOf("nwse-resize"));
  // The arrow is both the answer for "default" and the fallback for names the table does not know.
  EXPECT_EQ(CT_POINTER, CursorTypeOf("default"));
  EXPECT_EQ(CT_POINTER, CursorTypeOf("no-such-cursor"));
  // Handles can be compared because LoadCursorW with a null instance returns the shared system
  // cursor, not a new copy.
  EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), SystemCursorOf(CT_HAND));
}

// The scheme is compared without regard to case, as "HTTPS" shows. Text without a scheme is not
// external, and neither is "c:\windows", whose drive letter would otherwise read as a scheme.
TEST(ExternalSchemeTest, OnlySchemesTheEngineDoesNotLoadAreExternal) {
  EXPECT_TRUE(IsExternalScheme("mailto:someone@example.com"));
  EXPECT_TRUE(IsExternalScheme("myapp-launch://start?x=1"));
  EXPECT_FALSE(IsExternalScheme("HTTPS://example.com/"));
  EXPECT_FALSE(IsExternalScheme("about:blank"));
  EXPECT_FALSE(IsExternalScheme("javascript:void(0)"));
  EXPECT_FALSE(IsExternalScheme("no scheme at all"));
  EXPECT_FALSE(IsExternalScheme("c:\\windows"));
}

}  // namespace
}  // namespace cef_runtime
