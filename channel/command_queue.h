#pragma once

// The parent's commands that wait for the main thread, oldest first, and
// what their copies cost. The message center runs them in this order when
// its wake-up arrives. Main thread only.

#include <cstdint>
#include <deque>

#include "channel/command_admission.h"
#include "channel/queued_command.h"

class CommandQueue {
 public:
  void Push(QueuedCommand command);
  // Merges `command` into the newest waiting command when that is the same
  // kind for the same browser (a mouse move into a mouse move, a browser
  // move into a browser move): the later one replaces what the earlier one
  // said. False when there is no such command.
  bool MergeIntoNewest(const QueuedCommand& command);
  // Moves the oldest waiting command into `command`; false when none waits.
  bool TakeOldest(QueuedCommand& command);

  const WaitingCommands& Waiting() const { return m_waiting; }
  bool Empty() const { return m_commands.empty(); }
  // How many commands were ever pushed: a position in the queue's history.
  uint64_t Pushed() const { return m_pushed; }
  uint64_t Taken() const { return m_pushed - m_commands.size(); }

 private:
  std::deque<QueuedCommand> m_commands;
  WaitingCommands m_waiting;
  uint64_t m_pushed = 0;
};
