// The window program as a process: without a display it stops with the start-up failure message.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

TEST(Program, WithoutADisplayItStopsWithTheStartUpFailureMessage) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Removing both display variables while forcing the X11 platform leaves the program no display
  // to connect to, so start-up must fail.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(LINEWRIGHT_BIN_DIR "/linewright"), {});
  // The wait is in milliseconds; a hang past 30 s fails here instead of blocking the suite.
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);  // a message and exit 1, not an abort
  EXPECT_EQ(program.exitCode(), 1);
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  // The message is matched as a substring, so other output on standard error does not matter.
  EXPECT_TRUE(err.contains(
      "Failed to start Qt application. This is a critical startup error that may be caused by: missing system "
      "dependencies, corrupted installation, or incompatible system configuration. Please check system requirements "
      "and try reinstalling the application."))
      << err.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  // A core application needs no display, so the test runner itself starts where the program under
  // test cannot.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
