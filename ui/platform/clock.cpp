/*
 * Provides two clocks behind one interface: a real one built on a steady elapsed timer and precise
 * Qt timers, and a manual one whose time moves only through advance(). The manual clock keeps each
 * timer as a shared entry in a list. The handle it returns holds only a weak reference and a
 * pointer to the entry's alive flag, so stopping the handle marks the entry dead. advance() fires
 * due entries one at a time in due-time order, breaks ties by sequence number, and erases dead
 * entries at the end.
 */
#include "ui/platform/clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace linewright::ui {
namespace {

class QtClockTimer : public ClockTimer {
 public:
  QtClockTimer(int ms, bool repeat, std::function<void()> callback) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(!repeat);
    QObject::connect(&m_timer, &QTimer::timeout, [cb = std::move(callback)] { cb(); });
    // A repeating timer runs at least every 1 ms so it cannot spin with a zero interval; a single
    // shot may be 0, and negative values become 0 or 1.
    m_timer.start(std::max(repeat ? 1 : 0, ms));
  }
  void stop() override { m_timer.stop(); }
  bool isActive() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

class RealClock : public Clock {
 public:
  RealClock() { m_elapsed.start(); }
  qint64 nowMs() const override { return m_elapsed.elapsed(); }
  std::unique_ptr<ClockTimer> singleShot(int delayMs, std::function<void()> callback) override {
    return std::make_unique<QtClockTimer>(delayMs, false, std::move(callback));
  }
  std::unique_ptr<ClockTimer> repeating(int intervalMs, std::function<void()> callback) override {
    return std::make_unique<QtClockTimer>(intervalMs, true, std::move(callback));
  }

 private:
  QElapsedTimer m_elapsed;
};

}  // namespace

Clock& realClock() {
  // Function-local static: it is created on first use and its elapsed timer starts then, so
  // nowMs() counts from that first call.
  static RealClock clock;
  return clock;
}

struct ManualClock::Entry {
  qint64 due = 0;
  qint64 interval = 0;  // 0: fires once
  // Orders entries with the same due time. It is renewed each time a repeating entry fires, so at
  // its next due time that entry sorts behind entries added earlier.
  quint64 sequence = 0;
  bool alive = true;
  std::function<void()> callback;
};

namespace {

class ManualTimer : public ClockTimer {
 public:
  explicit ManualTimer(std::weak_ptr<void> entry, bool* alive) : m_entry(std::move(entry)), m_alive(alive) {}
  ~ManualTimer() override { stop(); }
  void stop() override {
    // Expiry is checked first: once advance() has erased the entry, m_alive would point at freed
    // memory.
    if (!m_entry.expired()) *m_alive = false;
  }
  bool isActive() const override { return !m_entry.expired() && *m_alive; }

 private:
  std::weak_ptr<void> m_entry;  // keeps `m_alive` valid only while the clock holds the entry
  bool* m_alive;
};

}  // namespace

ManualClock::ManualClock() = default;
ManualClock::~ManualClock() = default;

std::unique_ptr<ClockTimer> ManualClock::add(qint64 delay, qint64 interval, std::function<void()> callback) {
  auto entry = std::make_shared<Entry>();
  // A negative delay counts as 0: a single shot with delay -5 at time 100 is due at 100 and fires
  // on the next advance, even advance(0).
  entry->due = m_now + std::max<qint64>(0, delay);
  entry->interval = interval;
  entry->sequence = m_sequence++;
  entry->callback = std::move(callback);
  m_entries.push_back(entry);
  // The weak pointer goes through shared_ptr<void>, so ManualTimer needs no Entry type.
  return std::make_unique<ManualTimer>(std::weak_ptr<void>(std::shared_ptr<void>(entry)), &entry->alive);
}

std::unique_ptr<ClockTimer> ManualClock::singleShot(int delayMs, std::function<void()> callback) {
  return add(delayMs, 0, std::move(callback));
}

std::unique_ptr<ClockTimer> ManualClock::repeating(int intervalMs, std::function<void()> callback) {
  // repeating(10) at time 0 is due at 10, 20, 30 and so on.
  const qint64 interval = std::max(1, intervalMs);
  return add(interval, interval, std::move(callback));
}

void ManualClock::advance(qint64 ms) {
  const qint64 target = m_now + std::max<qint64>(0, ms);
  // The list is rescanned after each firing, so timers that a callback adds or stops are seen. A
  // 10 ms timer fires at 10 and 20 during advance(25).
  for (;;) {
    std::shared_ptr<Entry> next;
    for (const auto& entry : m_entries) {
      if (!entry->alive || entry->due > target) continue;
      const bool earlier =
          !next || entry->due < next->due || (entry->due == next->due && entry->sequence < next->sequence);
      if (earlier) next = entry;
    }
    if (!next) break;
    // Time jumps to the entry's due time before its callback runs.
    m_now = next->due;
    if (next->interval > 0) {
      next->due += next->interval;
      next->sequence = m_sequence++;
    } else {
      next->alive = false;
    }
    const auto callback = next->callback;  // the callback may drop its own timer
    callback();
  }
  // Time still lands on the full target. Dead entries are erased only after the loop, which
  // expires their handles' weak pointers.
  m_now = target;
  std::erase_if(m_entries, [](const auto& entry) { return !entry->alive; });
}

int ManualClock::pendingCount() const {
  // Stopped timers that advance() has not yet swept are not counted.
  return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->alive; }));
}

}  // namespace linewright::ui
