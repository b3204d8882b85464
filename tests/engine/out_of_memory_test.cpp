// An allocation that fails, wherever it fails, ends in one clear message: while a command reads its
// arguments (the caller's thread), inside its work on the blocking pool, in a task whose failure
// reaches the waiting caller, in the PDF build, and, as the last resort, on any other thread of the
// process, where it ends the program with exit code 1 instead of an abort.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <thread>

#include "src/commands/command_router.h"
#include "src/core/out_of_memory.h"
#include "src/pdf/generator/pdf_generator.h"

namespace linewright::engine {
namespace {

using nlohmann::json;

TEST(OutOfMemory, EveryLayerOfACommandAnswersWithTheMessage) {
  CommandRouter router;
  router.registerCommand("reads", [](const ArgumentSource&) -> CommandFuture { throw std::bad_alloc(); });
  router.registerCommand("works", [](const ArgumentSource&) {
    return runBlocking([]() -> CommandResult { throw std::bad_alloc(); }, "Work task failed: ");
  });
  router.registerCommand("hands_over", [](const ArgumentSource&) {
    return runOnPool([]() -> CommandResult { throw std::bad_alloc(); });
  });
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"reads", "Command reads failed: not enough memory to finish it"},
      {"works", "Work task failed: not enough memory to finish it"},
      {"hands_over", "Command hands_over failed: not enough memory to finish it"},
  };
  for (const auto& c : cases) {
    const CommandResult r = router.invokeAndWait(c.command, json::object());
    ASSERT_FALSE(r.ok()) << c.command;
    EXPECT_EQ(r.error(), c.message);
  }
  // invoke() itself hands back a failed answer rather than the exception.
  auto future = router.invoke("reads", json::object());
  future.waitForFinished();
  EXPECT_EQ(future.result().error(), "Command reads failed: not enough memory to finish it");
}

TEST(OutOfMemory, APdfBuildThatRunsOutSaysSo) {
  pdf::setCheckpointHookForTesting([](int reached) {
    if (reached == 15) throw std::bad_alloc();
  });
  const json args = {{"template", {{"line_spacing", 10}, {"margins", {{"top", 20}, {"bottom", 20}, {"left", 20}, {"right", 20}}}}}};
  const CommandResult r = engineRouter().invokeAndWait("generate_pdf", args);
  pdf::setCheckpointHookForTesting(nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "PDF generation task failed: not enough memory to build the PDF");
}

// Run in a child process: the handler ends it.
TEST(OutOfMemoryDeathTest, AnUncaughtAllocationFailureOnAnyThreadExitsWithTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        exitOnUncaughtOutOfMemory("probe");
        std::thread([] { throw std::bad_alloc(); }).join();
      },
      ::testing::ExitedWithCode(1), "probe: not enough memory to continue");
  // Any other uncaught exception still aborts, as before.
  EXPECT_DEATH(
      {
        exitOnUncaughtOutOfMemory("probe");
        std::thread([] { throw std::runtime_error("a bug"); }).join();
      },
      "a bug");
}

}  // namespace
}  // namespace linewright::engine
