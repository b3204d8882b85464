// The commands' own future, promise and worker pool: an answer is delivered once to every waiter
// and every callback, a task that throws still answers, the pool runs everything it was given in
// order within its bound, and idle threads leave.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "src/commands/blocking_pool.h"
#include "src/commands/command_router.h"

namespace linewright::engine {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Polls `condition` until it holds or `limit` has passed.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 5000ms) {
  // The deadline is taken once from the steady clock, so changes to the wall clock cannot stretch
  // or cut the wait. The condition is polled every 2 ms. A condition that first holds after the
  // deadline has passed is reported as false.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Holds the tasks that wait on it until opened.
class Latch {
 public:
  // The flag is set under the mutex before notifying. A waiter that has just checked the flag and
  // is about to sleep therefore cannot miss the wake-up.
  void open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }
  // The predicate form rechecks m_open after every wake-up, so spurious wake-ups are absorbed.
  // Once the latch is open, every later wait returns at once.
  void wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_open; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  // Never reset, so a Latch opens only once.
  bool m_open = false;
};

// The first callback is registered while the future is still unfinished. The second is registered
// after it has finished. This covers both delivery paths.
TEST(CommandFuture, TheFirstAnswerIsDeliveredOnceToEveryCallbackAndWaiter) {
  CommandPromise promise;
  CommandFuture future = promise.future();
  std::atomic<int> before{0}, after{0};
  std::thread::id finishingThread, beforeThread, afterThread;
  // Only the first answer may reach this callback. The thread id it records is compared with the
  // finisher's thread later in the test.
  future.onFinished([&](const CommandFuture& done) {
    EXPECT_EQ(done.result().value(), json("first"));
    beforeThread = std::this_thread::get_id();
    ++before;
  });
  EXPECT_FALSE(future.isFinished());
  std::vector<std::thread> waiters;
  std::atomic<int> answered{0};
  for (int i = 0; i < 4; ++i) {
    // Each waiter captures its own copy of the future. All copies must see the same shared answer,
    // and result() blocks until it arrives.
    waiters.emplace_back([future, &answered] { answered += future.result().value() == json("first"); });
  }
  std::thread finisher([&] {
    finishingThread = std::this_thread::get_id();
    promise.finish(json("first"));
    // These two later answers, a value and an exception, must both be ignored: the first finish
    // decides the result for good.
    promise.finish(json("second"));
    promise.finishWithException(std::make_exception_ptr(std::runtime_error("late")));
  });
  finisher.join();
  for (auto& w : waiters) w.join();
  // The future is already finished here, so this callback must run at once rather than be queued.
  future.onFinished([&](const CommandFuture& done) {
    EXPECT_EQ(done.result().value(), json("first"));
    afterThread = std::this_thread::get_id();
    ++after;
  });
  EXPECT_TRUE(future.isFinished());
  EXPECT_EQ(future.result().value(), json("first"));
  EXPECT_EQ(answered.load(), 4);
  EXPECT_EQ(before.load(), 1);
  EXPECT_EQ(after.load(), 1);
  EXPECT_EQ(beforeThread, finishingThread) << "a waiting callback runs on the finishing thread";
  EXPECT_EQ(afterThread, std::this_thread::get_id()) << "a late callback runs at once on the caller's";
  // readyResult gives a future that is already finished, and it carries a failure as well as a
  // value.
  EXPECT_EQ(readyResult(fail("ready")).result().error(), "ready");
}

// The promise goes out of scope without finish ever being called. Its future must still end, with
// a broken_promise error, and run its callback exactly once.
TEST(CommandFuture, APromiseDroppedUnansweredFinishesItsFuture) {
  // Held in an optional so the future can be taken inside the inner scope and still be read after
  // the promise is gone.
  std::optional<CommandFuture> future;
  int called = 0;
  {
    CommandPromise promise;
    future = promise.future();
    future->onFinished([&](const CommandFuture&) { ++called; });
  }
  ASSERT_TRUE(future->isFinished());
  EXPECT_EQ(called, 1);
  try {
    (void)future->result();
    ADD_FAILURE() << "no exception";
  } catch (const std::future_error& e) {
    EXPECT_EQ(e.code(), std::future_errc::broken_promise);
  }
}

// A task that throws answers with the prefix and the failure's description; the raw form hands
// the exception itself to whoever reads the answer.
TEST(BlockingPool, ATaskThatThrowsStillAnswers) {
  // Each case throws a different kind of object: bad_alloc, a std::exception carrying a message,
  // and a plain int. Each must map to its own wording after the "Work failed: " prefix.
  const struct {
    const char* name;
    std::function<CommandResult()> work;
    const char* message;
  } cases[] = {
      {"allocation", []() -> CommandResult { throw std::bad_alloc(); }, "Work failed: not enough memory to finish it"},
      {"std::exception", []() -> CommandResult { throw std::runtime_error("disk on fire"); }, "Work failed: disk on fire"},
      {"anything else", []() -> CommandResult { throw 7; }, "Work failed: unknown failure"},
  };
  for (const auto& c : cases) {
    // runBlocking turns the exception into a failed CommandResult, so result() returns rather than
    // throws.
    const CommandResult r = runBlocking(c.work, "Work failed: ").result();
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error(), c.message) << c.name;
  }
  // runOnPool is the raw form. It keeps the exception, which result() rethrows, yet the future
  // still counts as finished.
  CommandFuture raw = runOnPool([]() -> CommandResult { throw std::bad_alloc(); });
  EXPECT_THROW((void)raw.result(), std::bad_alloc);
  EXPECT_TRUE(raw.isFinished());
}

TEST(BlockingPool, ManyTasksFromManyThreadsAllAnswerWithinTheBound) {
  // The pool is capped at three threads. The test checks this both through observed concurrency
  // and through threadCount.
  BlockingPool pool(3, 10s);
  std::atomic<int> running{0}, most{0};
  constexpr int PER_THREAD = 150;
  // Each submitter thread pushes only into its own vector, so no lock is needed. The vectors are
  // read only after every submitter has joined.
  std::vector<std::vector<CommandFuture>> futures(4);
  std::vector<std::thread> submitters;
  for (std::size_t t = 0; t < futures.size(); ++t) {
    submitters.emplace_back([&, t] {
      for (int i = 0; i < PER_THREAD; ++i) {
        futures[t].push_back(runOnPool(
            [&, t, i]() -> CommandResult {
              // running counts the tasks inside this body right now, and most keeps the highest
              // count seen.
              const int now = ++running;
              // compare_exchange_weak reloads seen when it fails. The loop stops once most already
              // holds at least now, or once now has been stored.
              for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
              }
              // Yielding keeps the task inside the body a little longer, which makes overlapping
              // tasks more likely to be counted.
              std::this_thread::yield();
              --running;
              // This encodes the submitter and the index, for example t=2, i=7 gives 2007. Because
              // i stays below 1000, no two tasks produce the same value.
              return json(int(t) * 1000 + i);
            },
            pool));
      }
    });
  }
  for (auto& s : submitters) s.join();
  for (std::size_t t = 0; t < futures.size(); ++t) {
    for (int i = 0; i < PER_THREAD; ++i) EXPECT_EQ(futures[t][i].result().value(), json(int(t) * 1000 + i));
  }
  // 600 tasks came from four threads, yet no more than three may ever have run at the same time.
  EXPECT_LE(most.load(), 3);
  EXPECT_LE(pool.threadCount(), 3);
}

TEST(BlockingPool, OneThreadRunsTasksInTheOrderGiven) {
  std::vector<int> order;
  Latch latch;  // outlives the pool: its thread may still be leaving latch.wait() when the pool closes
  {
    // A single thread means tasks can only run one after another, so their order can be checked.
    BlockingPool pool(1, 10s);
    // Holding the only thread on the latch makes all 50 following tasks queue before any of them
    // runs.
    pool.start([&latch] { latch.wait(); });  // the queue fills behind it
    for (int i = 0; i < 50; ++i) pool.start([&order, i] { order.push_back(i); });
    // The pool's destructor at the end of the scope must run the whole queue. Only then is order
    // complete and safe to read without a lock.
    latch.open();
  }  // the pool lets its queue run before it is gone
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[std::size_t(i)], i);
}

TEST(BlockingPool, IdleThreadsLeaveAndNewWorkStartsThemAgain) {
  Latch latch;  // declared before the pool, so it outlives the pool's threads
  // Four threads at most, and an idle thread leaves after 50 ms.
  BlockingPool pool(4, 50ms);
  std::atomic<int> started{0};
  std::vector<CommandFuture> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(runOnPool(
        [&]() -> CommandResult {
          ++started;
          latch.wait();
          return json(nullptr);
        },
        pool));
  }
  // Each task stays blocked on the latch. Three tasks can only all have started if the pool gave
  // each one its own thread.
  ASSERT_TRUE(eventually([&] { return started.load() == 3; })) << "three blocked tasks need three threads";
  // Exactly three: the pool must not start more threads than there is work for.
  EXPECT_EQ(pool.threadCount(), 3);
  latch.open();
  for (auto& f : held) f.waitForFinished();
  // With the tasks done and the 50 ms idle limit passed, every thread must have left. The 5 s
  // polling limit allows for slow machines.
  EXPECT_TRUE(eventually([&] { return pool.threadCount() == 0; })) << pool.threadCount() << " threads stayed";
  // A pool whose threads have all left must still accept work and start a thread for it.
  EXPECT_EQ(runOnPool([]() -> CommandResult { return json("again"); }, pool).result().value(), json("again"));
  // hardware_concurrency may return 0. In that case the global pool's maximum falls back to 4.
  EXPECT_EQ(blockingPool().maxThreadCount(), std::max(4, 2 * int(std::thread::hardware_concurrency())));
}

// An exception thrown inside pool work must travel through the router and be rethrown by
// invokeAndWait, unchanged in type.
TEST(CommandRouter, AnAnswerThatEndsByAnExceptionReachesTheWaiter) {
  CommandRouter router;
  router.registerCommand("throws", [](const ArgumentSource&) {
    return runOnPool([]() -> CommandResult { throw std::logic_error("broken invariant"); });
  });
  EXPECT_THROW((void)router.invokeAndWait("throws", json::object()), std::logic_error);
}

}  // namespace
}  // namespace linewright::engine
