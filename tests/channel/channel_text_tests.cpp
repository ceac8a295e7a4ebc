// The channel's text rules on their own: bounded conversion of out-bound
// text, Base64 URLs, and the account cookie string.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/account_cookies.h"
#include "channel/channel_record.h"
#include "channel/channel_text.h"
#include "utils/bounded_text.h"

namespace {

// The converted text of `text` as a sender leaves it in the record.
std::string RecordTextOf(const wchar_t* text) {
  auto record = std::make_unique<ChannelRecord>();
  memset(record.get(), 0x5A, sizeof(*record));  // a missing terminator would show
  WriteRecordText(*record, text);
  return std::string(record->text, strnlen(record->text, sizeof(record->text)));
}

TEST(OutboundText, IsCutToTheFieldWithATerminator) {
  const struct {
    size_t length;
    size_t arrives;
  } cases[] = {{0, 0}, {1, 1}, {40994, 40994}, {40995, 40994}, {100000, 40994}};
  for (const auto& c : cases) {
    const std::wstring text(c.length, L'x');
    EXPECT_EQ(RecordTextOf(text.c_str()), std::string(c.arrives, 'x')) << c.length << " characters";
  }
  EXPECT_EQ(RecordTextOf(nullptr), "");
}

// The conversion runs in pieces; joined, they must be the conversion of the
// whole text, surrogate pairs included wherever they fall.
TEST(OutboundText, PiecesJoinToTheWholeConversion) {
  std::wstring text;
  for (int i = 0; text.size() < 3000; ++i) {
    text += std::wstring(static_cast<size_t>(i % 7), L'a');
    text += L"\U0001F600\u00E9\u4E16";
  }
  for (UINT codePage : {static_cast<UINT>(CP_THREAD_ACP), static_cast<UINT>(CP_UTF8)}) {
    const int size = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string whole(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), -1, whole.data(), size, nullptr, nullptr);
    char converted[8192];
    utils::CodePageFromWideBounded(converted, codePage, text.c_str());
    EXPECT_EQ(std::string(converted), whole.c_str()) << "code page " << codePage;
  }
}

TEST(OutboundText, CutMaySplitAMultiByteCharacter) {
  const std::wstring euros(20000, L'\u20AC');  // three bytes each in UTF-8
  std::vector<char> field(sizeof(ChannelRecord::text), 'Z');
  utils::CodePageFromWideBounded(field.data(), field.size(), CP_UTF8, euros.c_str());
  // 40994 = 13664 * 3 + 2: the last character keeps two of its three bytes.
  EXPECT_EQ(strnlen(field.data(), field.size()), 40994u);
  EXPECT_EQ(static_cast<unsigned char>(field[40991]), 0xACu);
  EXPECT_EQ(static_cast<unsigned char>(field[40992]), 0xE2u);
  EXPECT_EQ(static_cast<unsigned char>(field[40993]), 0x82u);
}

TEST(Base64Url, DecodesUpToTheFirstNul) {
  const struct {
    const char* text;
    std::string url;
  } cases[] = {
      {"aHR0cDovLzEyNy4wLjAuMS9hP2I9Yw==", "http://127.0.0.1/a?b=c"},
      {"aHR0cDovL2EvAGp1bms=", "http://a/"},  // "http://a/\0junk"
      {"", ""},
      {"not Base64 at all!", ""},
      {"w6TDtsO8", "\xC3\xA4\xC3\xB6\xC3\xBC"},  // UTF-8 bytes stay as they are
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeBase64Text(c.text), c.url) << c.text;
}

TEST(AccountCookies, TakesEachValueAfterItsFirstNameUpToTheNextSemicolon) {
  const struct {
    const wchar_t* cookies;
    const wchar_t* q;
    const wchar_t* t;
  } cases[] = {
      {L"Q=qv;T=tv;", L"qv", L"tv"},
      {L"T=tv;x=1;Q=qv;", L"qv", L"tv"},     // any order, other parts between
      {L"T=tv;", L"", L"tv"},                // no Q
      {L"Q=qv", L"", L""},                   // no ";" after the value
      {L"Q=aT=b;", L"aT=b", L"b"},           // a "T=" inside the Q value is taken
      {L"q=lower;Q=upper;", L"upper", L""},  // names are case-sensitive
      {L"XQ=1;YT=2;", L"1", L"2"},           // found anywhere in the string
      {L"Q=;T=;", L"", L""},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    const AccountCookies split = SplitAccountCookies(c.cookies);
    EXPECT_EQ(split.q, c.q) << c.cookies;
    EXPECT_EQ(split.t, c.t) << c.cookies;
  }
}

}  // namespace
