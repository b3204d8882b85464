/*
 * Drives the generate_pdf and cancel_pdf_generation commands through the engine router and checks
 * the answers, the log records and the cancellation registry. LogRecorder captures log records for
 * its lifetime. Gate installs a checkpoint hook that blocks every build at checkpoint 0 until it
 * is opened, so a test can act on a build that is known to be running. invoke starts a call and
 * returns a handle to wait on, while invokeAndWait blocks until the answer comes back. Tests pair
 * invoke with a Gate to hold one build while they issue another command, and several end by
 * checking that no token is left in the registry.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <future>
#include <mutex>
#include <stdexcept>

#include "src/commands/cancellation_registry.h"
#include "src/commands/command_router.h"
#include "src/log/log.h"
#include "src/pdf/generator/pdf_generator.h"

namespace linewright::engine {
namespace {

using nlohmann::json;

json lines(std::optional<std::string> token = std::nullopt) {
  json args = {{"template", {{"line_spacing", 10}, {"margins", {{"top", 20}, {"bottom", 20}, {"left", 20}, {"right", 20}}}}}};
  if (token) args["cancellationTokenId"] = *token;
  return args;
}

json cancelArgs(const std::string& id) { return {{"cancellationTokenId", id}}; }

// Collects log records; optionally reacts to one.
class LogRecorder {
 public:
  // Lowers the filter to debug so every record reaches the capture; the destructor removes the
  // capture and puts the filter back to info.
  explicit LogRecorder(std::function<void(const log::Record&)> react = {}) {
    log::setFilter("debug");
    // The capture can be called while a build runs on another thread, so m_records is only touched
    // under the mutex.
    log::setCaptureForTesting([this, react](const log::Record& r) {
      {
        std::lock_guard lock(m_mutex);
        m_records.push_back(r);
      }
      // react runs after the lock is released, so a reaction that itself logs (the late-cancel
      // test cancels from here) re-enters this capture without deadlocking on the non-recursive
      // mutex.
      if (react) react(r);
    });
  }
  ~LogRecorder() {
    log::setCaptureForTesting(nullptr);
    log::setFilter("info");
  }
  // Returns a copy taken under the lock, so callers can iterate while builds keep logging.
  std::vector<log::Record> records() {
    std::lock_guard lock(m_mutex);
    return m_records;
  }
  int count(const std::string& message) {
    int n = 0;
    for (const auto& r : records()) n += r.message == message;
    return n;
  }

 private:
  std::mutex m_mutex;
  std::vector<log::Record> m_records;
};

// Holds every build at its first checkpoint until opened.
class Gate {
 public:
  Gate() {
    // std::function needs a copyable callable and a plain future is not copyable, hence share();
    // every build reaching checkpoint 0 waits on it until open().
    auto opened = m_open.get_future().share();
    pdf::setCheckpointHookForTesting([opened](int reached) {
      if (reached == 0) opened.wait();
    });
  }
  ~Gate() {
    // Opens before clearing the hook, so a test that fails early never leaves a worker blocked at
    // checkpoint 0.
    open();
    pdf::setCheckpointHookForTesting(nullptr);
  }
  void open() {
    // A second set_value on a promise throws, so the flag lets open() be called again, as the
    // destructor does after tests that already opened.
    if (!m_opened) m_open.set_value();
    m_opened = true;
  }

 private:
  std::promise<void> m_open;
  bool m_opened = false;
};

const CommandRouter& router() { return engineRouter(); }

TEST(GeneratePdf, AnswersWithThePdfBytesAndLogsTheDuration) {
  LogRecorder rec;
  auto r = router().invokeAndWait("generate_pdf", lines());
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_TRUE(r->is_binary());
  const auto& bytes = r->get_binary();
  // The answer is raw binary; its first five bytes must be the PDF header.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
  bool sawCompletion = false;
  for (const auto& record : rec.records()) {
    if (record.message == "PDF generation completed") {
      sawCompletion = true;
      EXPECT_EQ(record.level, log::Level::Info);
      EXPECT_EQ(record.target, "linewright::commands");
      ASSERT_EQ(record.fields.size(), 1u);
      EXPECT_EQ(record.fields[0].name, "duration_ms");
      EXPECT_GT(std::stod(record.fields[0].value), 0.0);
    }
  }
  EXPECT_TRUE(sawCompletion);
  EXPECT_EQ(rec.count("PDF generation progress: 5%"), 1);
  EXPECT_EQ(rec.count("PDF generation progress: 100%"), 1);
}

// An offset of 300 mm exceeds the 257 mm between the margins; the build's own message reaches the
// caller with no prefix, and the completion line is still logged once.
TEST(GeneratePdf, BuildErrorsAreAnsweredUnchangedAfterTheCompletionLine) {
  LogRecorder rec;
  json args = lines();
  args["template"]["line_start_offset"] = 300;
  auto r = router().invokeAndWait("generate_pdf", args);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Line offsets (300mm total) exceed usable page height (257mm)");
  EXPECT_EQ(rec.count("PDF generation completed"), 1);
}

TEST(GeneratePdf, DuplicateTokenFailsAtOnceWhileTheFirstBuildContinues) {
  LogRecorder rec;
  Gate gate;
  // The gate holds this build at checkpoint 0 with 'dup' already registered, so the second call is
  // refused at once instead of queuing behind it.
  auto first = router().invoke("generate_pdf", lines("dup"));
  auto second = router().invokeAndWait("generate_pdf", lines("dup"));
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), "Cancellation token 'dup' already exists. Please use a unique token ID.");
  EXPECT_FALSE(first.isFinished());
  bool warned = false;
  for (const auto& r : rec.records()) {
    if (r.message == "Duplicate cancellation token ID detected - token already exists in cancellation state") {
      warned = r.level == log::Level::Warn && r.fields.size() == 1 && r.fields[0].name == "token_id" &&
               r.fields[0].value == "dup";
    }
  }
  EXPECT_TRUE(warned);
  gate.open();
  first.waitForFinished();
  EXPECT_TRUE(first.result().ok()) << first.result().error();
  // Once the first call has ended its id can be used again.
  EXPECT_TRUE(router().invokeAndWait("generate_pdf", lines("dup")).ok());
  // Both builds released 'dup' when they ended.
  EXPECT_EQ(CancellationRegistry::instance().size(), 0u);
}

// A successful cancel answers null. Both cancels arrive while the gate holds the build; once
// released it fails as cancelled and logs no completion line.
TEST(GeneratePdf, CancelWhileRunningStopsTheBuild) {
  LogRecorder rec;
  Gate gate;
  auto build = router().invoke("generate_pdf", lines("run-1"));
  auto cancel = router().invokeAndWait("cancel_pdf_generation", cancelArgs("run-1"));
  ASSERT_TRUE(cancel.ok()) << cancel.error();
  EXPECT_TRUE(cancel->is_null());
  // Cancelling the same id again also succeeds while the build runs.
  EXPECT_TRUE(router().invokeAndWait("cancel_pdf_generation", cancelArgs("run-1")).ok());
  gate.open();
  build.waitForFinished();
  ASSERT_FALSE(build.result().ok());
  EXPECT_EQ(build.result().error(), "PDF generation was cancelled");
  // Each cancel request logs this line once, so two requests give two lines.
  EXPECT_EQ(rec.count("Cancellation requested for token: run-1"), 2);
  EXPECT_EQ(rec.count("PDF generation completed"), 0);
}

TEST(GeneratePdf, CancelAfterTheLastCheckpointStillCancels) {
  // The 100% progress line is written after the last cancel test; cancel right there.
  LogRecorder rec([](const log::Record& r) {
    if (r.message == "PDF generation progress: 100%") {
      (void)engineRouter().invokeAndWait("cancel_pdf_generation", cancelArgs("late"));
    }
  });
  auto r = router().invokeAndWait("generate_pdf", lines("late"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "PDF generation was cancelled");
}

// The same not-found message comes back whether no build has registered the id yet or the build
// has already finished and released it.
TEST(CancelPdfGeneration, BeforeAndAfterABuildTheTokenIsNotFound) {
  const std::string notFound =
      "Cancellation token 'later' not found. The operation may have already completed or the token ID is invalid.";
  auto before = router().invokeAndWait("cancel_pdf_generation", cancelArgs("later"));
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(before.error(), notFound);
  // The early cancel did not poison the later build.
  ASSERT_TRUE(router().invokeAndWait("generate_pdf", lines("later")).ok());
  auto after = router().invokeAndWait("cancel_pdf_generation", cancelArgs("later"));
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error(), notFound);
}

TEST(GeneratePdf, WithoutTokenOrWithNullTokenNothingIsRegistered) {
  json withNull = lines();
  withNull["cancellationTokenId"] = nullptr;
  for (const json& args : {lines(), withNull}) {
    Gate gate;
    auto build = router().invoke("generate_pdf", args);
    // Checked while the gate holds the build, the point by which a given token is already
    // registered (see the duplicate test); the loop covers the key absent and set to null.
    EXPECT_EQ(CancellationRegistry::instance().size(), 0u);
    gate.open();
    build.waitForFinished();
    EXPECT_TRUE(build.result().ok());
  }
}

// The hook throws at checkpoint 15; the failure comes back with the 'PDF generation task failed: '
// prefix, no completion line is logged and 'boom' is gone from the registry.
TEST(GeneratePdf, AWorkerThatFailsIsReportedAndItsTokenReleased) {
  LogRecorder rec;
  pdf::setCheckpointHookForTesting([](int reached) {
    if (reached == 15) throw std::runtime_error("disk on fire");
  });
  auto r = router().invokeAndWait("generate_pdf", lines("boom"));
  // Cleared right after the call and before any assertion, so a failing ASSERT cannot leave the
  // throwing hook in place for later tests.
  pdf::setCheckpointHookForTesting(nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "PDF generation task failed: disk on fire");
  EXPECT_EQ(rec.count("PDF generation completed"), 0);
  EXPECT_FALSE(CancellationRegistry::instance().contains("boom"));
}

// Many short builds one after another, as a preview that follows typing makes them: every
// answer arrives, and the process survives the hand-over from the worker to the caller.
TEST(GeneratePdf, ManyQuickBuildsInARowAllAnswer) {
  // Warn level keeps 5000 builds' info lines out of the log. Every call reuses 'quick', so a build
  // that kept its token past its answer would make the next call fail as a duplicate.
  log::setFilter("warn");
  const json args = lines("quick");
  for (int i = 0; i < 5000; ++i) {
    const auto r = router().invokeAndWait("generate_pdf", args);
    ASSERT_TRUE(r.ok()) << i << ": " << r.error();
  }
  log::setFilter("info");
  EXPECT_FALSE(CancellationRegistry::instance().contains("quick"));
}

TEST(CancellationRegistry, ADamagedLockIsUsedAfterAWarning) {
  LogRecorder rec;
  auto& registry = CancellationRegistry::instance();
  // Throwing inside withLockForTesting marks the registry damaged; registration, cancel and
  // cleanup must then each warn once and still work.
  EXPECT_THROW(registry.withLockForTesting([] { throw std::runtime_error("failed while holding"); }),
               std::runtime_error);
  ASSERT_TRUE(registry.isDamaged());
  {
    Gate gate;
    auto build = router().invoke("generate_pdf", lines("after-damage"));
    EXPECT_TRUE(router().invokeAndWait("cancel_pdf_generation", cancelArgs("after-damage")).ok());
    gate.open();
    build.waitForFinished();
    EXPECT_EQ(build.result().error(), "PDF generation was cancelled");
  }
  // Repaired before the counts so later tests start with an undamaged registry; the warnings are
  // already recorded.
  registry.repairForTesting();
  EXPECT_EQ(rec.count("Mutex was poisoned during cancellation token registration, but continuing"), 1);
  EXPECT_EQ(rec.count("Mutex was poisoned during cancellation request, but continuing"), 1);
  EXPECT_EQ(rec.count("Mutex was poisoned during cancellation token cleanup, but continuing with cleanup"), 1);
  EXPECT_EQ(registry.size(), 0u);
}

struct ArgumentCase {
  const char* command;
  json args;
  const char* message;
};

// Each bad payload is refused by argument checking with the exact message, naming key and command;
// an unknown command gets its own message. None leaves a token behind.
TEST(Commands, ArgumentErrorsFailBeforeTheCommandRuns) {
  const std::vector<ArgumentCase> cases = {
      {"cancel_pdf_generation", json::object(),
       "invalid args `cancellationTokenId` for command `cancel_pdf_generation`: command cancel_pdf_generation missing "
       "required key cancellationTokenId"},
      {"cancel_pdf_generation", {{"cancellationTokenId", 5}},
       "invalid args `cancellationTokenId` for command `cancel_pdf_generation`: invalid type: integer `5`, expected a "
       "string"},
      {"generate_pdf", {{"template", lines()["template"]}, {"cancellationTokenId", true}},
       "invalid args `cancellationTokenId` for command `generate_pdf`: invalid type: boolean `true`, expected a string"},
      {"generate_pdf", {{"template", {{"line_spacing", 10}}}},
       "invalid args `template` for command `generate_pdf`: missing field `margins`"},
      {"make_coffee", json::object(), "Command make_coffee not found"},
  };
  for (const auto& c : cases) {
    auto r = router().invokeAndWait(c.command, c.args);
    ASSERT_FALSE(r.ok()) << c.command;
    EXPECT_EQ(r.error(), c.message);
  }
  EXPECT_EQ(CancellationRegistry::instance().size(), 0u);
}

}  // namespace
}  // namespace linewright::engine

int main(int argc, char** argv) {
  // The Qt application object is created before any test runs and lives until all have ended.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
