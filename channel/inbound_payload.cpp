/*
 * Decodes numbers and text from a payload of any length. Numbers and UTF-16 units go through
 * ByteAt, which gives 0 beyond the end, while narrow text is bounded by TextLengthAt. The bytes
 * are borrowed, so they must outlive the object.
 */
#include "channel/inbound_payload.h"

#include <cstring>

InboundPayload::InboundPayload(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0) {}

int32_t InboundPayload::Int32At(size_t offset) const {
  uint32_t value = 0;
  // A payload of just the bytes 01 02 gives 0x0201, or 513.
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(ByteAt(offset + i)) << (8 * i);
  return static_cast<int32_t>(value);
}

size_t InboundPayload::TextLengthAt(size_t offset, size_t most) const {
  const size_t available = offset < m_size ? m_size - offset : 0;
  const size_t bound = available < most ? available : most;
  // A bound of 0 skips memchr, as the data may be null.
  const void* nul = bound ? memchr(m_data + offset, 0, bound) : nullptr;
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - (m_data + offset)) : bound;
}

std::string InboundPayload::TextAt(size_t offset, size_t most) const {
  const size_t length = TextLengthAt(offset, most);
  return length ? std::string(reinterpret_cast<const char*>(m_data + offset), length) : std::string();
}

wchar_t InboundPayload::UnitAt(size_t offset) const {
  return static_cast<wchar_t>(ByteAt(offset) | (ByteAt(offset + 1) << 8));
}

bool InboundPayload::HoldsWideTextAt(size_t offset) const {
  // Both bytes must be present, so the 0 that stands in for a missing high byte never passes for
  // part of a terminator.
  for (size_t at = offset; at + 1 < m_size; at += 2) {
    if (UnitAt(at) == 0) return true;
  }
  return false;
}

size_t InboundPayload::WideLengthAt(size_t offset) const {
  size_t length = 0;
  while (offset + 2 * length < m_size && UnitAt(offset + 2 * length) != 0) ++length;
  return length;
}

std::wstring InboundPayload::WideTextAt(size_t offset) const {
  std::wstring text(WideLengthAt(offset), L'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = UnitAt(offset + 2 * i);
  return text;
}
