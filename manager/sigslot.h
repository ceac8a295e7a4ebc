#pragma once

// Signals and the objects that receive them. A signal holds an ordered list
// of connections, each a receiving object and the member operation to call
// on it; raising the signal calls them in order, synchronously. A receiver
// (derived from has_slots) knows the signals it is connected to, so that
// whichever of the two goes first cuts their connections: a destroyed
// receiver is never called again, and a destroyed signal is never touched by
// its former receivers.

#include <iterator>
#include <list>
#include <memory>
#include <set>

namespace sigslot {

// The threading policy of signals and receivers that are used on one thread
// at a time: locking does nothing.
class single_threaded {
 public:
  virtual ~single_threaded() {}
  virtual void lock() {}
  virtual void unlock() {}
};

// Holds the policy's lock for one scope.
template <class mt_policy>
class lock_block {
 public:
  explicit lock_block(mt_policy* policy) : m_policy(policy) { m_policy->lock(); }
  ~lock_block() { m_policy->unlock(); }
  lock_block(const lock_block&) = delete;
  lock_block& operator=(const lock_block&) = delete;

 private:
  mt_policy* m_policy;
};

template <class mt_policy>
class has_slots;

// What a receiver needs of the signals it is connected to.
template <class mt_policy>
class signal_base : public mt_policy {
 public:
  // Removes every connection to `receiver`, without telling it.
  virtual void slot_disconnect(has_slots<mt_policy>* receiver) = 0;
};

template <class mt_policy = single_threaded>
class has_slots : public mt_policy {
 public:
  has_slots() = default;
  has_slots(const has_slots&) = delete;
  has_slots& operator=(const has_slots&) = delete;
  ~has_slots() override { disconnect_all(); }

  void signal_connect(signal_base<mt_policy>* sender) {
    lock_block<mt_policy> lock(this);
    m_senders.insert(sender);
  }
  void signal_disconnect(signal_base<mt_policy>* sender) {
    lock_block<mt_policy> lock(this);
    m_senders.erase(sender);
  }
  // Cuts this receiver out of every signal it is connected to.
  void disconnect_all() {
    lock_block<mt_policy> lock(this);
    for (signal_base<mt_policy>* sender : m_senders) sender->slot_disconnect(this);
    m_senders.clear();
  }

 private:
  std::set<signal_base<mt_policy>*> m_senders;
};

template <class mt_policy, class... Args>
class connection_base {
 public:
  virtual ~connection_base() = default;
  virtual has_slots<mt_policy>* getdest() const = 0;
  virtual void emit(Args... args) = 0;
};

template <class Receiver, class mt_policy, class... Args>
class connection : public connection_base<mt_policy, Args...> {
 public:
  connection(Receiver* receiver, void (Receiver::*method)(Args...)) : m_receiver(receiver), m_method(method) {}
  has_slots<mt_policy>* getdest() const override { return m_receiver; }
  void emit(Args... args) override { (m_receiver->*m_method)(args...); }

 private:
  Receiver* m_receiver;
  void (Receiver::*m_method)(Args...);
};

template <class mt_policy, class... Args>
class basic_signal : public signal_base<mt_policy> {
 public:
  basic_signal() = default;
  basic_signal(const basic_signal&) = delete;
  basic_signal& operator=(const basic_signal&) = delete;
  ~basic_signal() override { disconnect_all(); }

  // Appends a connection to `method` of `receiver`.
  template <class Receiver>
  void connect(Receiver* receiver, void (Receiver::*method)(Args...)) {
    lock_block<mt_policy> lock(this);
    m_connections.push_back(std::make_unique<connection<Receiver, mt_policy, Args...>>(receiver, method));
    receiver->signal_connect(this);
  }

  // Calls every connection in order. The next one is taken before each call,
  // so a receiver may disconnect itself from inside its call.
  void emit(Args... args) {
    lock_block<mt_policy> lock(this);
    for (auto current = m_connections.begin(); current != m_connections.end();) {
      auto next = std::next(current);
      (*current)->emit(args...);
      current = next;
    }
  }
  void operator()(Args... args) { emit(args...); }

  void disconnect_all() {
    lock_block<mt_policy> lock(this);
    for (const auto& link : m_connections) link->getdest()->signal_disconnect(this);
    m_connections.clear();
  }

  void slot_disconnect(has_slots<mt_policy>* receiver) override {
    lock_block<mt_policy> lock(this);
    m_connections.remove_if([receiver](const auto& link) { return link->getdest() == receiver; });
  }

 private:
  std::list<std::unique_ptr<connection_base<mt_policy, Args...>>> m_connections;
};

template <class A1, class mt_policy = single_threaded>
using signal1 = basic_signal<mt_policy, A1>;
template <class A1, class A2, class mt_policy = single_threaded>
using signal2 = basic_signal<mt_policy, A1, A2>;
template <class A1, class A2, class A3, class mt_policy = single_threaded>
using signal3 = basic_signal<mt_policy, A1, A2, A3>;
template <class A1, class A2, class A3, class A4, class mt_policy = single_threaded>
using signal4 = basic_signal<mt_policy, A1, A2, A3, A4>;
template <class A1, class A2, class A3, class A4, class A5, class mt_policy = single_threaded>
using signal5 = basic_signal<mt_policy, A1, A2, A3, A4, A5>;

}  // namespace sigslot
