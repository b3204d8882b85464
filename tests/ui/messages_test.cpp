// Timed dismissal of the header messages with a fake clock.

#include <gtest/gtest.h>

#include "ui/diagnostics/message_countdowns.h"

using namespace linewright::ui;

namespace {

TEST(MessageCountdownsTest, SuccessGoesAfterSixSecondsErrorsStay) {
  MessageCountdowns c;
  c.show(MessageSlot::ExportSuccess, 1000);
  EXPECT_EQ(c.nextDeadline(), 7000);
  EXPECT_TRUE(c.expire(6999).empty());
  EXPECT_EQ(c.expire(7000), std::vector<MessageSlot>{MessageSlot::ExportSuccess});
  EXPECT_FALSE(c.isShown(MessageSlot::ExportSuccess));
  for (MessageSlot error : {MessageSlot::TemplateError, MessageSlot::ExportError}) {
    c.show(error, 0);
    EXPECT_EQ(c.nextDeadline(), std::nullopt);
    EXPECT_TRUE(c.expire(3'600'000).empty());
    // A hover that ends does not start a countdown either.
    c.setHold(error, HoldSource::Pointer, true, 10);
    EXPECT_FALSE(c.setHold(error, HoldSource::Pointer, false, 20));
    EXPECT_TRUE(c.isShown(error));
    EXPECT_EQ(c.nextDeadline(), std::nullopt);
  }
}

TEST(MessageCountdownsTest, HoldTakesOffTheTimeHeld) {
  MessageCountdowns c;
  c.show(MessageSlot::ExportSuccess, 0);
  EXPECT_FALSE(c.setHold(MessageSlot::ExportSuccess, HoldSource::Pointer, true, 2000));
  EXPECT_EQ(c.nextDeadline(), std::nullopt);
  EXPECT_TRUE(c.expire(10000).empty());  // held: nothing runs out
  // Leaving at second 7 dismisses it at once: the hold's five seconds are taken off too.
  EXPECT_TRUE(c.setHold(MessageSlot::ExportSuccess, HoldSource::Pointer, false, 7000));
  EXPECT_FALSE(c.isShown(MessageSlot::ExportSuccess));

  c.show(MessageSlot::TemplateSuccess, 0);
  c.setHold(MessageSlot::TemplateSuccess, HoldSource::Pointer, true, 1000);
  c.setHold(MessageSlot::TemplateSuccess, HoldSource::Focus, true, 1500);
  c.setHold(MessageSlot::TemplateSuccess, HoldSource::Pointer, false, 2000);  // focus still holds
  EXPECT_EQ(c.nextDeadline(), std::nullopt);
  EXPECT_FALSE(c.setHold(MessageSlot::TemplateSuccess, HoldSource::Focus, false, 2500));
  // 1000 ran before the hold, 1500 were held: 3500 remain from 2500.
  EXPECT_EQ(c.nextDeadline(), 6000);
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
