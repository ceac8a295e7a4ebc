// CefListValue and CefProcessMessage.

#include <gtest/gtest.h>

#include "include/cef_process_message.h"
#include "runtime/values/process_message_copy.h"

namespace {

TEST(ListValueTest, HoldsTypedValuesAndGrowsWhenSetPastTheEnd) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // Setting index 2 of an empty list makes it three long; the skipped places 0 and 1 hold
  // VTYPE_NULL, while index 3, past the end, is VTYPE_INVALID.
  EXPECT_TRUE(list->SetString(2, "two"));
  ASSERT_EQ(3u, list->GetSize());
  EXPECT_EQ(VTYPE_NULL, list->GetType(0));
  EXPECT_EQ(VTYPE_STRING, list->GetType(2));
  EXPECT_EQ(VTYPE_INVALID, list->GetType(3));
  list->SetInt(0, 7);
  list->SetBool(1, true);
  EXPECT_EQ(7, list->GetInt(0));
  EXPECT_TRUE(list->GetBool(1));
  // A value read as another type, or past the end, reads as empty.
  EXPECT_EQ("", list->GetString(0).ToString());
  EXPECT_EQ(0, list->GetInt(9));
  // Removing the first item moves the later ones down, so "two" goes from index 2 to 1, and index
  // 5 is out of range.
  EXPECT_TRUE(list->Remove(0));
  EXPECT_EQ("two", list->GetString(1).ToString());
  EXPECT_FALSE(list->Remove(5));
}

TEST(ProcessMessageTest, TheReceiverGetsAReadOnlyCopy) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("call");
  message->GetArgumentList()->SetString(0, "text");
  CefRefPtr<CefProcessMessage> received = cef_runtime::ReadOnlyCopyOf(message);
  // The sender's later change must not show in the copy, so the argument list has to be copied
  // too.
  message->GetArgumentList()->SetString(0, "changed later");
  EXPECT_EQ("call", received->GetName().ToString());
  EXPECT_TRUE(received->IsReadOnly());
  EXPECT_EQ("text", received->GetArgumentList()->GetString(0).ToString());
  EXPECT_FALSE(received->GetArgumentList()->SetString(0, "x"));
  // Read-only does not carry over to a copy of the copy.
  EXPECT_FALSE(received->Copy()->IsReadOnly());
}

}  // namespace
