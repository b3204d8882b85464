// Inside the graphical application (here on the offscreen platform) a logo's SVG text is drawn.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <memory>

#include "src/pdf/generator/svg_document.h"

namespace {

// Creates one QGuiApplication before the first test and destroys it after the last, so text can
// reach Qt's fonts.
class GuiApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    // Qt requires argc and argv to stay valid for the application's whole lifetime, so they are
    // static, not locals of SetUp.
    static int argc = 1;
    static char name[] = "test_pdf_images_gui";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QGuiApplication> m_app;
};
// The environment is registered during static initialisation, before main runs the tests.
[[maybe_unused]] const auto* const g_gui = ::testing::AddGlobalTestEnvironment(new GuiApplication);

TEST(SvgTextWithGui, TextIsAcceptedAndPainted) {
  const std::string svg =
      R"x(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="40"><text x="4" y="30" font-size="28" fill="#000">Ab</text></svg>)x";
  auto size = linewright::engine::pdf::inspectSvg(svg);
  ASSERT_TRUE(size.ok()) << size.error();
  auto raster = linewright::engine::pdf::rasterizeSvg(svg, 200, 80);
  ASSERT_TRUE(raster.ok()) << raster.error();
  std::size_t painted = 0;
  // Index 3 and every fourth byte after it is the alpha of a 4-channel pixel. More than 200
  // non-transparent pixels show that glyphs were drawn.
  for (std::size_t i = 3; i < raster.value().pixels.size(); i += 4) painted += raster.value().pixels[i] != 0;
  EXPECT_GT(painted, 200u);
}

}  // namespace
