// CefString: UTF-16 storage, conversions, and references to a structure's
// own string field.

#include <gtest/gtest.h>

#include "include/internal/cef_types_wrappers.h"

namespace {

TEST(CefStringTest, ConvertsBetweenUtf8Utf16AndWideWithoutLoss) {
  // "Grüße, 世界" and a character outside the BMP (a surrogate pair).
  const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80";
  CefString text(utf8);
  EXPECT_EQ(12u, text.length());  // 10 BMP characters and two surrogates
  EXPECT_EQ(0xD83D, text.c_str()[10]);
  EXPECT_EQ(utf8, text.ToString());
  EXPECT_EQ(utf8, CefString(text.ToWString()).ToString());
  EXPECT_EQ(12u, text.ToString16().size());
}

TEST(CefStringTest, RefersToAStructFieldAndWritesIntoIt) {
  CefCookie cookie;
  CefString(&cookie.name) = "Q";
  CefString(&cookie.value) = std::wstring(L"value");
  EXPECT_EQ(1u, cookie.name.length);
  EXPECT_EQ(L'Q', cookie.name.str[0]);
  EXPECT_EQ("value", CefString(&cookie.value).ToString());

  // The structure owns copies: a copy of the cookie survives the original.
  CefCookie copy = cookie;
  cookie.Reset();
  EXPECT_EQ(0u, cookie.name.length);
  EXPECT_EQ("Q", CefString(&copy.name).ToString());
  EXPECT_NE(copy.value.str, cookie.value.str);
}

TEST(CefStringTest, CopiesAreIndependentAndEmptyIsNeverNull) {
  CefString empty;
  ASSERT_NE(nullptr, empty.c_str());
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(CefString(""), empty);

  CefString a("abc");
  CefString b = a;
  b = "abd";
  EXPECT_EQ("abc", a.ToString());
  EXPECT_LT(a, b);
  EXPECT_LT(CefString("ab"), a);  // a prefix sorts first

  // Assigning a string to itself through its own text keeps it whole.
  a = a.c_str();
  EXPECT_EQ("abc", a.ToString());
  CefString moved = std::move(a);
  EXPECT_EQ("abc", moved.ToString());
}

TEST(CefTimeTest, RoundTripsThroughTimeTAndFractions) {
  CefTime time(static_cast<time_t>(1700000000));
  EXPECT_EQ(2023, time.year);
  EXPECT_EQ(11, time.month);
  EXPECT_EQ(14, time.day_of_month);
  EXPECT_EQ(22, time.hour);
  EXPECT_EQ(1700000000, time.GetTimeT());
  CefTime precise(1700000000.25);
  EXPECT_EQ(250, precise.millisecond);
  EXPECT_DOUBLE_EQ(1700000000.25, precise.GetDoubleT());
  cef_time_t invalid{};
  double seconds = 0;
  EXPECT_EQ(0, cef_time_to_doublet(&invalid, &seconds));
}

}  // namespace
