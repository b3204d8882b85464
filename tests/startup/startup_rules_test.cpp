// The start-up's pure rules and its audio owner, clock and data-file look-up.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "startup_fakes.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/sound_setting.h"
#include "ui/startup/audio_provider.h"
#include "ui/platform/data_files.h"
#include "ui/platform/clock.h"
#include "ui/startup/startup_media.h"
#include "ui/startup/startup_timing.h"

using namespace linewright::ui;
using linewright::testing::FakeAudioPlayer;
using linewright::testing::FakeMedia;

namespace {

TEST(StartupRules, StatusTextFollowsTheLastReachedThreshold) {
  const struct {
    int progress;
    const char* text;
  } cases[] = {
      {-5, "Teaching the canvas to behave"}, {0, "Teaching the canvas to behave"},
      {14, "Teaching the canvas to behave"}, {15, "Loading loading messages..."},
      {44, "Finishing my breakfast"},         {45, "Loading another loading message..."},
      {60, "Compiling complicated code"},     {89, "Almost finished!"},
      {90, "Welcome, friend!"},               {100, "Welcome, friend!"},
  };
  // Progress is matched against thresholds, so negative values fall to the first text and 100
  // keeps the last. The progress value is printed on any mismatch.
  for (const auto& c : cases) EXPECT_EQ(getStatusText(c.progress), QString::fromLatin1(c.text)) << c.progress;
}

TEST(StartupRules, SplashTicksSpread3780msOverAHundredSteps) {
  // 3780 ms over 100 ticks is 37.8 ms per tick, so tick 1 lands at 38 ms and tick 50 at 1890 ms.
  EXPECT_EQ(splashTickTime(1), 38);
  EXPECT_EQ(splashTickTime(50), 1890);
  EXPECT_EQ(splashTickTime(100), SPLASH_RUN_MS);
  // The safeguard is 1000 ms past the 3780 ms run.
  EXPECT_EQ(SPLASH_SAFEGUARD_MS, 4780);
}

TEST(StartupRules, LanguageGridColumnsByWindowWidth) {
  // The pairs sit on both sides of each boundary: 769 and 768 for the switch from five to three
  // columns, 481 and 480 for three to two.
  const std::pair<int, int> cases[] = {{1200, 5}, {769, 5}, {768, 3}, {481, 3}, {480, 2}, {320, 2}};
  for (auto [width, columns] : cases) EXPECT_EQ(languageColumns(width), columns) << width;
}

TEST(StartupRules, ParticlesPlaceStartAndRepeat) {
  EXPECT_DOUBLE_EQ(particleX(3), 0.11);
  EXPECT_DOUBLE_EQ(particleY(3), 0.59);
  EXPECT_DOUBLE_EQ(particleX(11), 0.07);
  // Particle 4 waits 1.4 s, is fully visible between 30 % and 70 % of its 12 s and gone at the end.
  EXPECT_EQ(particleState(4, 1399, false).opacity, 0.0);
  // 6000 ms into the 12 s cycle lies inside the fully visible span, which runs from 3.6 s to 8.4
  // s.
  EXPECT_NEAR(particleState(4, 1400 + 6000, false).opacity, 1.0, 1e-9);
  EXPECT_NEAR(particleState(4, 1400 + 11999, false).opacity, 0.0, 1e-3);
  EXPECT_NEAR(particleState(4, 1400 + 12000 + 6000, false).opacity, 1.0, 1e-9);  // repeats
  // Scale grows from 0.8 at the start of a cycle toward 1.15 at its end.
  EXPECT_NEAR(particleState(0, 11999, false).scale, 1.15, 1e-3);
  EXPECT_NEAR(particleState(0, 0, false).scale, 0.8, 1e-9);
  // Reduced motion: once, over 24 s, then gone for good.
  EXPECT_NEAR(particleState(0, 12000, true).opacity, 1.0, 1e-9);
  // At 36 s, well past the 24 s run, the particle stays hidden.
  EXPECT_EQ(particleState(0, 24000 + 12000, true).opacity, 0.0);
}

TEST(StartupRules, MediaErrorDescriptions) {
  EXPECT_EQ(mediaErrorDescription(2), "MEDIA_ERR_NETWORK - Network error while loading video");
  // A code with no description comes back as its bare number.
  EXPECT_EQ(mediaErrorDescription(0), "0");
}

TEST(StartupRules, DataFilesAreFoundBesideTheProgramAndNowhereElse) {
  static int argc = 1;
  static char name[] = "test_startup_rules";
  static char* argv[] = {name, nullptr};
  // An application object is made only if none exists yet, since Qt allows just one per process.
  // The static pointer keeps it alive for the rest of the run.
  static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
  (void)app;
  EXPECT_TRUE(dataDirectory().endsWith("/share/linewright"));
  EXPECT_FALSE(findDataFile(QStringLiteral("media/splash-orb.json")).isEmpty()) << qPrintable(dataDirectory());
  EXPECT_TRUE(findDataFile(QStringLiteral("media/no-such-file")).isEmpty());
  // A relative path that climbs out of the data directory is expected to find nothing.
  EXPECT_TRUE(findDataFile(QStringLiteral("../../CMakeCache.txt")).isEmpty());
  EXPECT_TRUE(findDataFile(QStringLiteral("media")).isEmpty());  // a folder is not a file
  EXPECT_TRUE(findDataFile(QString()).isEmpty());
}

TEST(StartupClockTest, ManualTimersFireInOrderAndCanBeStopped) {
  ManualClock clock;
  QStringList fired;
  // The timers are created out of order. advance fires each one at its due time and sets nowMs to
  // that time first.
  auto a = clock.singleShot(30, [&] { fired << QStringLiteral("a@%1").arg(clock.nowMs()); });
  auto b = clock.singleShot(10, [&] { fired << QStringLiteral("b@%1").arg(clock.nowMs()); });
  // c is stopped before the clock moves, so "c" never appears in the list.
  auto c = clock.singleShot(20, [&] { fired << "c"; });
  std::unique_ptr<ClockTimer> again;
  // The 15 ms repeating timer fires at 15 and 30 within 31 ms. At 30 it fires after a, which was
  // scheduled earlier for the same moment.
  auto r = clock.repeating(15, [&] { fired << QStringLiteral("r@%1").arg(clock.nowMs()); });
  c->stop();
  EXPECT_FALSE(c->isActive());
  clock.advance(31);
  EXPECT_EQ(fired, (QStringList{"b@10", "r@15", "a@30", "r@30"}));
  EXPECT_EQ(clock.nowMs(), 31);
  r.reset();  // destroying a timer cancels it
  clock.advance(100);
  EXPECT_EQ(fired.size(), 4);
  // A callback may replace its own timer.
  int count = 0;
  std::unique_ptr<ClockTimer> chain;
  std::function<void()> next = [&] {
    // Each callback replaces the unique_ptr holding the timer that is currently firing with a new
    // one 5 ms later. After the third call nothing more is scheduled.
    if (++count < 3) chain = clock.singleShot(5, next);
  };
  chain = clock.singleShot(5, next);
  clock.advance(100);
  EXPECT_EQ(count, 3);
  // A count of zero shows that fired single-shot timers are removed rather than left queued.
  EXPECT_EQ(clock.pendingCount(), 0);
}

class AudioProviderTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and m_sound uses m_store while m_media uses
  // m_clock, so each must stay declared after what it uses.
  MemoryPreferenceStore m_store;
  SoundSetting m_sound{m_store};
  ManualClock m_clock;
  FakeMedia m_media{m_clock};
  // A single entry means a sound file is available. The path is only compared as the player's
  // source.
  const QStringList m_paths{QStringLiteral("/somewhere/startup-splash.wav")};

  struct Outcome {
    int calls = 0;
    bool ok = false;
    QString error;
  };
  // The callback captures outcome by reference, so outcome must outlive every call. calls counts
  // how often the callback ran, and ok and error keep the last result.
  AudioProvider::PlayDone record(Outcome& outcome) {
    return [&outcome](bool ok, const QString& error) {
      ++outcome.calls;
      outcome.ok = ok;
      outcome.error = error;
    };
  }
};

TEST_F(AudioProviderTest, PlaysOnceAndLaterRequestsOnlyReport) {
  AudioProvider audio(m_sound, m_media, m_clock, m_paths);
  EXPECT_EQ(m_media.audio->source, m_paths.first());
  Outcome first, second;
  audio.play(record(first));
  audio.play(record(second));
  EXPECT_TRUE(first.ok);
  EXPECT_TRUE(second.ok);
  // The second request reports the sound already started without calling play again.
  EXPECT_EQ(m_media.audio->playCalls, 1);
}

TEST_F(AudioProviderTest, WithoutASoundFilePlayFails) {
  AudioProvider audio(m_sound, m_media, m_clock, {});
  Outcome outcome;
  audio.play(record(outcome));
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.ok);
  // An empty path list ends play at once, with a failed result and this message.
  EXPECT_EQ(outcome.error, "No audio element available");
  audio.setMuted(true);  // muting without a player is harmless
  EXPECT_TRUE(audio.muted());
}

TEST_F(AudioProviderTest, ARefusedStartIsRetriedOnceWhenThePlayerCanPlayOrAfter3s) {
  const struct {
    const char* name;
    std::function<void(FakeAudioPlayer&, ManualClock&)> then;
    bool ok;
    QString error;
    int playCalls;
  } cases[] = {
      {"can play after 1 s", [](FakeAudioPlayer& p, ManualClock& c) { c.advance(1000); p.reportCanPlay(); },
       true, {}, 2},
      {"loaded by 3 s but silent about it",
       [](FakeAudioPlayer& p, ManualClock& c) { p.loaded = true; c.advance(3000); }, true, {}, 2},
      {"never loads", [](FakeAudioPlayer&, ManualClock& c) { c.advance(3000); }, false,
       "The start-up sound could not be started", 2},
      {"load error while waiting", [](FakeAudioPlayer& p, ManualClock&) { p.failLoading("no such codec"); },
       false, "no such codec", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets loaded to false, so the first start does not succeed and the provider waits;
    // that waiting retry is the path under test.
    m_media.configureAudio = [](FakeAudioPlayer& player) { player.loaded = false; };
    AudioProvider audio(m_sound, m_media, m_clock, m_paths);
    Outcome outcome;
    audio.play(record(outcome));
    // No result yet: the provider is waiting either for canPlay or for the 3 s timer.
    EXPECT_EQ(outcome.calls, 0);
    c.then(*m_media.audio, m_clock);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(outcome.error, c.error);
    // In the load-error case there is only one play call, because the failure arrives before any
    // retry.
    EXPECT_EQ(m_media.audio->playCalls, c.playCalls);
    // Advancing well past the retry wait shows that no second report follows.
    m_clock.advance(10000);
    EXPECT_EQ(outcome.calls, 1);
  }
}

TEST_F(AudioProviderTest, TheRetryWaitsTheFull3sForAPlayerThatStaysSilent) {
  m_media.configureAudio = [](FakeAudioPlayer& player) { player.loaded = false; };
  AudioProvider audio(m_sound, m_media, m_clock, m_paths);
  Outcome outcome;
  audio.play(record(outcome));
  // One millisecond short of the wait, nothing has happened. The final millisecond triggers the
  // single retry and the report.
  m_clock.advance(SOUND_RETRY_WAIT_MS - 1);
  EXPECT_EQ(outcome.calls, 0);
  EXPECT_EQ(m_media.audio->playCalls, 1);
  m_clock.advance(1);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_EQ(m_media.audio->playCalls, 2);
}

TEST_F(AudioProviderTest, MutingPausesAndUnmutingResumesOnlyWhatStarted) {
  AudioProvider audio(m_sound, m_media, m_clock, m_paths);
  FakeAudioPlayer& player = *m_media.audio;
  // Muting before play only records the choice; the player stays stopped.
  audio.setMuted(true);  // before playing: nothing to pause
  EXPECT_EQ(player.state(), FakeAudioPlayer::State::Stopped);
  audio.setMuted(false);
  EXPECT_EQ(player.state(), FakeAudioPlayer::State::Stopped);
  audio.play();
  EXPECT_EQ(player.state(), FakeAudioPlayer::State::Playing);
  audio.toggleMute();
  EXPECT_TRUE(player.muted);
  EXPECT_EQ(player.state(), FakeAudioPlayer::State::Paused);
  audio.toggleMute();
  EXPECT_FALSE(player.muted);
  EXPECT_EQ(player.state(), FakeAudioPlayer::State::Playing);
  // Toggling twice leaves sound on, which the setting stores as "true" under its key.
  EXPECT_EQ(m_store.read(QLatin1String(STARTUP_SOUND_STORAGE_KEY)).value_or(QString()), "true");
  // The shared setting moves the player too (the header's sound control).
  m_sound.setMuted(true);
  EXPECT_EQ(player.state(), FakeAudioPlayer::State::Paused);
}

TEST_F(AudioProviderTest, StartsMutedWhenTheStoredChoiceIsOff) {
  // The value is written before this SoundSetting is built, so it reads "false" when constructed;
  // m_sound, made earlier, is not used here.
  m_store.write(QLatin1String(STARTUP_SOUND_STORAGE_KEY), QStringLiteral("false"));
  SoundSetting stored(m_store);
  AudioProvider audio(stored, m_media, m_clock, m_paths);
  audio.play();
  EXPECT_TRUE(m_media.audio->muted);
  // play still starts the player; only the mute flag keeps it quiet.
  EXPECT_EQ(m_media.audio->state(), FakeAudioPlayer::State::Playing);  // playing silently until unmuted
}

}  // namespace
