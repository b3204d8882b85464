// Timed dismissal of the header messages with a fake clock.

#include <gtest/gtest.h>

#include "ui/diagnostics/message_countdowns.h"

using namespace linewright::ui;

namespace {

TEST(MessageCountdownsTest, SuccessDisappearsAfterThreeSeconds) {
  MessageCountdowns c;
  c.show(MessageSlot::ExportSuccess, 1000);
  EXPECT_EQ(c.nextDeadline(), 4000);
  EXPECT_TRUE(c.expire(3999).empty());
  EXPECT_EQ(c.expire(4000), std::vector<MessageSlot>{MessageSlot::ExportSuccess});
  EXPECT_FALSE(c.isShown(MessageSlot::ExportSuccess));
  c.show(MessageSlot::TemplateError, 0);
  EXPECT_EQ(c.nextDeadline(), 5000);
}

TEST(MessageCountdownsTest, HoldTakesOffTheTimeHeld) {
  MessageCountdowns c;
  c.show(MessageSlot::ExportSuccess, 0);
  EXPECT_FALSE(c.setHold(MessageSlot::ExportSuccess, HoldSource::Pointer, true, 2000));
  EXPECT_EQ(c.nextDeadline(), std::nullopt);
  EXPECT_TRUE(c.expire(10000).empty());  // held: nothing runs out
  // Leaving at second 3 dismisses it at once.
  EXPECT_TRUE(c.setHold(MessageSlot::ExportSuccess, HoldSource::Pointer, false, 3000));
  EXPECT_FALSE(c.isShown(MessageSlot::ExportSuccess));

  c.show(MessageSlot::ExportError, 0);
  c.setHold(MessageSlot::ExportError, HoldSource::Pointer, true, 1000);
  c.setHold(MessageSlot::ExportError, HoldSource::Focus, true, 1500);
  c.setHold(MessageSlot::ExportError, HoldSource::Pointer, false, 2000);  // focus still holds
  EXPECT_EQ(c.nextDeadline(), std::nullopt);
  EXPECT_FALSE(c.setHold(MessageSlot::ExportError, HoldSource::Focus, false, 2500));
  // 1000 ran before the hold, 1500 were held: 2500 remain from 2500.
  EXPECT_EQ(c.nextDeadline(), 5000);
}

TEST(MessageCountdownsTest, ReducedMotionKeepsMessagesUntilDismissed) {
  MessageCountdowns c;
  c.setReducedMotion(true, 0);
  c.show(MessageSlot::ExportError, 0);
  EXPECT_EQ(c.nextDeadline(), std::nullopt);
  EXPECT_TRUE(c.expire(60000).empty());
  EXPECT_TRUE(c.isShown(MessageSlot::ExportError));
  c.dismiss(MessageSlot::ExportError);
  EXPECT_FALSE(c.isShown(MessageSlot::ExportError));
}

TEST(MessageCountdownsTest, EscapeOrder) {
  MessageCountdowns c;
  c.show(MessageSlot::ExportSuccess, 0);
  c.show(MessageSlot::TemplateError, 0);
  c.show(MessageSlot::ExportError, 0);
  EXPECT_EQ(c.escape(), MessageSlot::ExportError);
  EXPECT_EQ(c.escape(), MessageSlot::TemplateError);
  EXPECT_EQ(c.escape(), MessageSlot::ExportSuccess);
  EXPECT_EQ(c.escape(), std::nullopt);
}

}  // namespace
