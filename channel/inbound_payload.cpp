#include "channel/inbound_payload.h"

#include "utils/bounded_copy.h"

InboundPayload::InboundPayload(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0) {}

int32_t InboundPayload::Int32At(size_t offset) const {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(ByteAt(offset + i)) << (8 * i);
  return static_cast<int32_t>(value);
}

void InboundPayload::CopyTextAt(size_t offset, char* dst, size_t capacity) const {
  const size_t available = offset < m_size ? m_size - offset : 0;
  utils::CopyBoundedFrom(dst, capacity, available ? reinterpret_cast<const char*>(m_data + offset) : "", available);
}

wchar_t InboundPayload::UnitAt(size_t offset) const {
  return static_cast<wchar_t>(ByteAt(offset) | (ByteAt(offset + 1) << 8));
}

bool InboundPayload::HoldsWideTextAt(size_t offset) const {
  for (size_t at = offset; at + 1 < m_size; at += 2) {
    if (UnitAt(at) == 0) return true;
  }
  return false;
}

std::unique_ptr<wchar_t[]> InboundPayload::WideCopyAt(size_t offset) const {
  size_t length = 0;
  while (offset + 2 * length < m_size && UnitAt(offset + 2 * length) != 0) ++length;
  auto copy = std::make_unique<wchar_t[]>(length + 1);  // zero-filled: the terminator is in place
  for (size_t i = 0; i < length; ++i) copy[i] = UnitAt(offset + 2 * i);
  return copy;
}

std::unique_ptr<ChannelRecord> InboundPayload::RecordCopy() const {
  auto record = std::make_unique<ChannelRecord>();
  record->code = Int32At(offsetof(ChannelRecord, code));
  CopyTextAt(offsetof(ChannelRecord, text), record->text, sizeof(record->text));
  record->param1 = Int32At(offsetof(ChannelRecord, param1));
  record->param2 = Int32At(offsetof(ChannelRecord, param2));
  record->browserId = Int32At(offsetof(ChannelRecord, browserId));
  record->x = Int32At(offsetof(ChannelRecord, x));
  record->y = Int32At(offsetof(ChannelRecord, y));
  record->width = Int32At(offsetof(ChannelRecord, width));
  record->height = Int32At(offsetof(ChannelRecord, height));
  return record;
}
