/*
 * Keeps waiting commands in arrival order with running totals of their count and cost. Push adds a
 * cost that TakeOldest works out again to subtract, so a change to a waiting command must leave
 * its cost alone.
 */
#include "channel/command_queue.h"

#include <windows.h>

#include "channel/channel_record.h"

namespace {

bool IsMouseMove(const QueuedCommand& command) {
  return command.message == WM_CMD_INPUT_EVENT && command.code == WM_MOUSEMOVE;
}

}  // namespace

void CommandQueue::Push(QueuedCommand command) {
  ++m_waiting.count;
  // Counted before the move below takes the command's contents.
  m_waiting.bytes += CostOf(command);
  ++m_pushed;
  m_commands.push_back(std::move(command));
}

bool CommandQueue::MergeIntoNewest(const QueuedCommand& command) {
  if (m_commands.empty()) return false;
  // Looking further back would let a move overtake a click queued after it.
  QueuedCommand& newest = m_commands.back();
  if (newest.browserId != command.browserId) return false;
  if (IsMouseMove(newest) && IsMouseMove(command)) {
    newest.param1 = command.param1;
    newest.param2 = command.param2;
    return true;
  }
  if (newest.message == WM_CMD_MOVE_BROWSER && command.message == WM_CMD_MOVE_BROWSER) {
    newest.x = command.x;
    newest.y = command.y;
    newest.width = command.width;
    newest.height = command.height;
    return true;
  }
  return false;
}

bool CommandQueue::TakeOldest(QueuedCommand& command) {
  if (m_commands.empty()) return false;
  command = std::move(m_commands.front());
  m_commands.pop_front();
  --m_waiting.count;
  m_waiting.bytes -= CostOf(command);
  return true;
}
