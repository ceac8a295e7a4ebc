/*
 * Packs a manager call into flat bytes for the trip from the child to the test, and unpacks it
 * there. The layout is dispatch, inSend, operation, argument count, then the arguments, with no
 * tags between them, so EncodeCall and DecodeCall must keep the same order and widths.
 */
#include "tests/channel/manager_call.h"

#include <cstring>

namespace {

void Put(std::vector<uint8_t>& bytes, const void* data, size_t size) {
  const auto* begin = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), begin, begin + size);
}

void PutText(std::vector<uint8_t>& bytes, const std::wstring& text) {
  // Counts UTF-16 units, not bytes, and no terminator follows: L"Quit" takes 4 + 8 = 12 bytes.
  const uint32_t length = static_cast<uint32_t>(text.size());
  Put(bytes, &length, sizeof(length));
  Put(bytes, text.data(), text.size() * sizeof(wchar_t));
}

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
  template <class T>
  T Value() {
    T value{};
    // A value that would run past the end stays zero, yet m_at still moves on, so later reads fail
    // too instead of picking up misplaced bytes.
    if (m_at + sizeof(T) <= m_bytes.size()) memcpy(&value, m_bytes.data() + m_at, sizeof(T));
    m_at += sizeof(T);
    return value;
  }
  std::wstring Text() {
    const uint32_t length = Value<uint32_t>();
    std::wstring text;
    if (m_at + length * sizeof(wchar_t) <= m_bytes.size()) {
      text.resize(length);
      memcpy(text.data(), m_bytes.data() + m_at, length * sizeof(wchar_t));
    }
    m_at += length * sizeof(wchar_t);
    return text;
  }

 private:
  const std::vector<uint8_t>& m_bytes;
  size_t m_at = 0;
};

}  // namespace

std::wstring ManagerCall::Describe() const {
  std::wstring text = operation + L"(";
  for (size_t i = 0; i < args.size(); ++i) {
    text += (i ? L", " : L"") + (args[i].size() > 80 ? args[i].substr(0, 80) + L"..." : args[i]);
  }
  return text + L")";
}

std::vector<uint8_t> EncodeCall(const ManagerCall& call) {
  std::vector<uint8_t> bytes;
  const int32_t inSend = call.inSend ? 1 : 0;
  const uint32_t count = static_cast<uint32_t>(call.args.size());
  Put(bytes, &call.dispatch, sizeof(call.dispatch));
  Put(bytes, &inSend, sizeof(inSend));
  PutText(bytes, call.operation);
  Put(bytes, &count, sizeof(count));
  for (const std::wstring& arg : call.args) PutText(bytes, arg);
  return bytes;
}

ManagerCall DecodeCall(const std::vector<uint8_t>& bytes) {
  Reader reader(bytes);
  ManagerCall call;
  call.dispatch = reader.Value<int64_t>();
  call.inSend = reader.Value<int32_t>() != 0;
  call.operation = reader.Text();
  const uint32_t count = reader.Value<uint32_t>();
  // An encoded argument takes at least four bytes, so a genuine count is below bytes.size(); the
  // second bound stops a garbage count from looping for billions of rounds.
  for (uint32_t i = 0; i < count && i < bytes.size(); ++i) call.args.push_back(reader.Text());
  return call;
}
