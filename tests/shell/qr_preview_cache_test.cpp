// The canvas's QR previews: one engine call per changed code, none for moves, and a pass that a
// newer one overtakes publishes nothing.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "ui/canvas/qr_preview_cache.h"
#include "ui/shell/engine_bridge.h"

using namespace linewright::ui;
namespace doc = linewright::document;
using linewright::engine::CommandResult;

namespace {

nlohmann::json pngAnswer(QColor colour) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return nlohmann::json::binary(std::vector<std::uint8_t>(png.begin(), png.end()));
}

doc::QRCodeElement code(const std::string& id, const std::string& data) {
  doc::QRCodeElement e;
  e.id = id;
  e.options.data = data;
  return e;
}

// Pumps the event loop while the cache reports a pass in flight, for at most 100 rounds, then once
// more so that finished futures and queued signals are delivered before the test looks at the
// cache.
void settle(QrPreviewCache& cache) {
  for (int i = 0; i < 100 && cache.busy(); ++i) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

class PreviewCacheTest : public ::testing::Test {
 protected:
  // Each test starts with zeroed engine call counts and an invoker that records every request's
  // arguments. It answers at once with a black PNG, or, while held is set, returns an unfinished
  // future and keeps its promise in pending, so the test decides when each answer arrives and in
  // which order.
  void SetUp() override {
    resetEngineCallCounts();
    setEngineInvokerForTesting([this](const std::string& name, const nlohmann::json& args) {
      requests.push_back(args);
      EXPECT_EQ(name, "generate_qr_code");
      if (held) {
        // Started, so the future stays running until the test adds a result and finishes it.
        auto promise = std::make_shared<QPromise<CommandResult>>();
        promise->start();
        pending.push_back(promise);
        return promise->future();
      }
      return QtFuture::makeReadyFuture(CommandResult(pngAnswer(Qt::black)));
    });
  }
  // Puts the real engine back so that no later test is answered by this lambda, which captures
  // this.
  void TearDown() override { setEngineInvokerForTesting(nullptr); }

  // The arguments of every generate_qr_code call in call order; requests.back() is the latest one.
  std::vector<nlohmann::json> requests;
  std::vector<std::shared_ptr<QPromise<CommandResult>>> pending;
  bool held = false;
};

TEST_F(PreviewCacheTest, OnlyChangedCodesAreRendered) {
  QrPreviewCache cache;
  // "c" holds only spaces, so it counts as blank and gets no render.
  std::vector<doc::QRCodeElement> codes{code("a", "one"), code("b", "two"), code("c", "   ")};
  cache.update(codes);
  settle(cache);
  EXPECT_EQ(engineCallCount("generate_qr_code"), 2);  // blank data never reaches the engine
  EXPECT_FALSE(cache.previewFor("a").isNull());
  EXPECT_TRUE(cache.previewFor("c").isNull());

  // Only the position changes, so no render is started and the count stays at 2.
  codes[0].position = {80, 90};  // a move
  cache.update(codes);
  settle(cache);
  EXPECT_EQ(engineCallCount("generate_qr_code"), 2);

  // Only "b" changes, so exactly one more call is made, 3 in all.
  codes[1].options.foreground_color = {200, 0, 0};  // one code's colour
  cache.update(codes);
  settle(cache);
  EXPECT_EQ(engineCallCount("generate_qr_code"), 3);
  // Whole numbers travel as integers, as the engine's reader wants them.
  EXPECT_EQ(requests.back()["options"]["foreground_color"].dump(), "[200,0,0]");
  // Asked for at the pixels the page prints the code from: four times its size.
  EXPECT_EQ(requests.back()["options"]["size"].dump(), "800");
  // Two pictures remain, for "a" and the new "b"; "c" never had one.
  EXPECT_EQ(cache.cachedCount(), 2u);  // the old picture of "b" was released
}

TEST_F(PreviewCacheTest, ARenderComesScaledToTheSizeTheCanvasDrawsAt) {
  QrPreviewCache cache;
  // The canvas reports that it draws "a" at 13 x 13 before the render. The finished render is then
  // also kept at that size, while previewFor still gives the engine's 20 x 20.
  cache.noteDisplaySize("a", QSize(13, 13));
  cache.update({code("a", "scaled")});
  settle(cache);
  EXPECT_EQ(cache.previewFor("a").size(), QSize(20, 20));
  EXPECT_EQ(cache.scaledPreviewFor("a", QSize(13, 13)).size(), QSize(13, 13));
  // A size that was never noted yields no scaled picture.
  EXPECT_TRUE(cache.scaledPreviewFor("a", QSize(14, 14)).isNull());
}

TEST_F(PreviewCacheTest, TooLongDataFailsWithoutAnEngineCall) {
  QrPreviewCache cache;
  // 3000 bytes at error correction H are more than any QR code can hold. The cache refuses the
  // data itself, so the engine is never called.
  doc::QRCodeElement c = code("a", std::string(3000, 'x'));
  c.options.error_correction = "H";
  cache.update({c});
  settle(cache);
  EXPECT_EQ(engineCallCount("generate_qr_code"), 0);
  EXPECT_TRUE(cache.previewFor("a").isNull());
}

TEST_F(PreviewCacheTest, AnOvertakenPassPublishesNothing) {
  QrPreviewCache cache;
  // With held set, neither update's engine call is answered, so both passes are in flight at once.
  held = true;
  cache.update({code("a", "old")});
  ASSERT_EQ(pending.size(), 1u);
  cache.update({code("a", "new")});
  ASSERT_EQ(pending.size(), 2u);
  // The spy is made after both updates, so it counts only publications caused by answers.
  QSignalSpy published(&cache, &QrPreviewCache::previewsChanged);
  // The newer answer arrives first, the older one afterwards.
  pending[1]->addResult(CommandResult(pngAnswer(Qt::blue)));
  pending[1]->finish();
  settle(cache);
  pending[0]->addResult(CommandResult(pngAnswer(Qt::red)));
  pending[0]->finish();
  settle(cache);
  // Only the newer pass publishes. The overtaken pass's red answer is dropped, so the picture
  // stays blue.
  ASSERT_EQ(published.count(), 1);
  EXPECT_EQ(cache.previewFor("a").pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(PreviewCacheTest, ARefusedRenderKeepsThePlaceholderAndTheOthersGoOn) {
  // Replaces the fixture's invoker for this test only: data "bad" gets a failed result and
  // anything else a black PNG. TearDown still clears it afterwards.
  setEngineInvokerForTesting([](const std::string&, const nlohmann::json& args) {
    if (args["options"]["data"] == "bad") return QtFuture::makeReadyFuture(CommandResult(linewright::fail("nope")));
    return QtFuture::makeReadyFuture(CommandResult(pngAnswer(Qt::black)));
  });
  QrPreviewCache cache;
  cache.update({code("a", "bad"), code("b", "good")});
  settle(cache);
  // The refused code gets no picture, and the failure does not stop "b" from being rendered.
  EXPECT_TRUE(cache.previewFor("a").isNull());
  EXPECT_FALSE(cache.previewFor("b").isNull());
}

TEST(PreviewCacheEngine, TheRealEngineRendersWhatTheCanvasAsksFor) {
  // No fixture here, so the invoker is cleared explicitly and the real engine answers.
  setEngineInvokerForTesting(nullptr);
  QrPreviewCache cache;
  doc::QRCodeElement c = code("a", "https://example.org");
  c.options.size = 160;
  c.options.foreground_color = {76, 29, 149};
  c.options.shape = "rounded";
  c.options.corner_style = "rounded";
  // A fully see-through background. The check at (2, 2) expects it to come out as white with no
  // alpha channel.
  c.options.transparency = 100;
  c.options.foreground_gradient = doc::GradientOptions{{10, 20, 30}, {200, 100, 0}, "diagonal"};
  cache.update({c});
  // A real render can take a while, so this waits up to 60 seconds instead of using settle's 100
  // rounds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cache.busy(); }, 60000));
  const QImage preview = cache.previewFor("a");
  ASSERT_FALSE(preview.isNull());
  // 160 times four is 640, the same factor that turned the default 200 into 800 in the first test.
  EXPECT_EQ(preview.size(), QSize(640, 640));  // the print raster's pixels
  EXPECT_FALSE(preview.hasAlphaChannel()) << "the page prints only the colour, so the canvas shows only the colour";
  EXPECT_EQ(preview.pixelColor(2, 2), QColor(255, 255, 255)) << "the see-through quiet zone in its background colour";
}

}  // namespace
