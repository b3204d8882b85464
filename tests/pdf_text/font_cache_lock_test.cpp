// A holder that fails while holding the font cache lock leaves it marked; later users are warned
// with the place of their request and find the contents unchanged.

#include <gtest/gtest.h>

#include <stdexcept>

#include "src/log/log.h"
#include "src/pdf/text/font_cache.h"

namespace linewright::engine::pdf {
namespace {

TEST(FontCacheLock, DamagedLockIsReportedAndTheCacheStillWorks) {
  FontCache& cache = FontCache::instance();
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
  cache.store("Kept-400", bytes);
  EXPECT_THROW(cache.holdLockForTesting([] { throw std::runtime_error("holder failed"); }), std::runtime_error);

  std::vector<std::string> warnings;
  log::setCaptureForTesting([&](const log::Record& r) {
    if (r.level == log::Level::Warn) warnings.push_back(r.message);
  });
  const Bytes found = cache.find("Kept-400");
  log::setCaptureForTesting(nullptr);

  EXPECT_EQ(found, bytes);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("Font cache mutex was poisoned at ", 0), 0u) << warnings[0];
  EXPECT_NE(warnings[0].find("font_cache_lock_test.cpp:"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(", recovering..."), std::string::npos);
}

}  // namespace
}  // namespace linewright::engine::pdf
