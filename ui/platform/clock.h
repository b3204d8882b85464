#pragma once
// The window's clock: the time every timed rule of the interface reads (the start-up screens, the
// canvas's touch guard, the status messages' countdowns) and their timers. The program uses the
// real one; tests and benchmarks pass a ManualClock and move time forward themselves.

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

namespace linewright::ui {

// A running timer; stopping or destroying it cancels every later call.
class ClockTimer {
 public:
  virtual ~ClockTimer() = default;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a steady clock; only differences mean anything.
  virtual qint64 nowMs() const = 0;
  // Calls `callback` once, `delayMs` (negative counts as 0) from now, on the interface thread.
  virtual std::unique_ptr<ClockTimer> singleShot(int delayMs, std::function<void()> callback) = 0;
  // Calls `callback` every `intervalMs` (at least 1) until the timer is stopped.
  virtual std::unique_ptr<ClockTimer> repeating(int intervalMs, std::function<void()> callback) = 0;
};

// QTimer (precise) and a steady elapsed timer; one for the whole program.
Clock& realClock();

// Time moves only through advance(): due timers fire in order of their due time, each seeing
// nowMs() equal to its due time.
class ManualClock : public Clock {
 public:
  ManualClock();
  ~ManualClock() override;
  qint64 nowMs() const override { return m_now; }
  std::unique_ptr<ClockTimer> singleShot(int delayMs, std::function<void()> callback) override;
  std::unique_ptr<ClockTimer> repeating(int intervalMs, std::function<void()> callback) override;

  // Moves time forward by `ms` (>= 0), firing every timer that falls due on the way.
  void advance(qint64 ms);
  // Timers still waiting.
  int pendingCount() const;

 private:
  struct Entry;
  std::unique_ptr<ClockTimer> add(qint64 delay, qint64 interval, std::function<void()> callback);

  qint64 m_now = 0;
  quint64 m_sequence = 0;
  std::vector<std::shared_ptr<Entry>> m_entries;
};

}  // namespace linewright::ui
