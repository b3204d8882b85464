/*
 * Tests the QR encoder: qrOptimalSegments splits data into numeric, alphanumeric and byte segments
 * giving the shortest bit stream at a version, and encodeQrSymbol picks the smallest version that
 * holds the data, refuses what version 40 cannot hold, and lays out a square of 17 + 4 × version
 * modules. At every capacity edge the version choice is checked against libqrencode's.
 */
#include <gtest/gtest.h>

#include <qrencode.h>

#include <memory>

#include "qr/qr_test_support.h"
#include "src/qr/qr_encoder.h"

namespace linewright::engine {
namespace {

// Each segment costs a 4-bit mode indicator, a count field of 10, 9 or 8 bits at version 1
// (numeric, alphanumeric, byte) and its data: 10 bits per three digits, 11 per two letters, 8 per
// byte. For "abc123456789012", byte then numeric costs 36 + 54 = 90 bits against 132 all in byte
// mode; for "ab12cd" splitting costs 28 + 21 + 28 = 77 bits against 60.
TEST(QrSegmentation, ShortestBitStreamAcrossModes) {
  struct Case {
    std::string data;
    std::size_t bits;  // at version 1
    std::vector<QrMode> modes;
  };
  const Case cases[] = {
      {"0123456789", 4 + 10 + 34, {QrMode::Numeric}},
      {"HELLO WORLD", 4 + 9 + 61, {QrMode::Alphanumeric}},
      {"hello", 4 + 8 + 40, {QrMode::Byte}},
      // Lower-case letters force byte mode; a long run of digits pays for its own segment.
      {"abc123456789012", (4 + 8 + 24) + (4 + 10 + 40), {QrMode::Byte, QrMode::Numeric}},
      // Too short a digit run stays inside the byte segment.
      {"ab12cd", 4 + 8 + 48, {QrMode::Byte}},
      {"HTTPS://EXAMPLE.COM/0123456789012345",
       (4 + 9 + 110) + (4 + 10 + 54), {QrMode::Alphanumeric, QrMode::Numeric}},
      {std::string("a\0b", 3), 4 + 8 + 24, {QrMode::Byte}},
  };
  for (const Case& c : cases) {
    std::size_t bits = 0;
    const auto segments = qrOptimalSegments(c.data, 1, &bits);
    EXPECT_EQ(bits, c.bits) << c.data;
    std::vector<QrMode> modes;
    // Segments must follow each other without a gap from offset 0 and together cover every byte,
    // the embedded NUL included.
    std::size_t covered = 0;
    for (const auto& s : segments) {
      modes.push_back(s.mode);
      EXPECT_EQ(s.begin, covered);
      covered += s.length;
    }
    EXPECT_EQ(covered, c.data.size()) << c.data;
    EXPECT_EQ(modes, c.modes) << c.data;
  }
}

// Byte mode's count field is 8 bits up to version 9 and 16 from version 10, giving 4 + 8 + 40 = 52
// and 4 + 16 + 40 = 60 bits; it stays 16 at version 27.
TEST(QrSegmentation, CountFieldsWidenWithTheVersion) {
  std::size_t small = 0, medium = 0, large = 0;
  qrOptimalSegments("hello", 9, &small);
  qrOptimalSegments("hello", 10, &medium);
  qrOptimalSegments("hello", 27, &large);
  EXPECT_EQ(small, 52u);
  EXPECT_EQ(medium, 60u);
  EXPECT_EQ(large, 60u);
}

// Published capacities of the largest symbol, by mode and level.
TEST(QrEncoder, VersionFortyCapacitiesAndDataTooLong) {
  struct Case {
    QrLevel level;
    char fill;
    std::size_t capacity;
  };
  const Case cases[] = {{QrLevel::L, '7', 7089}, {QrLevel::L, 'A', 4296}, {QrLevel::L, 'a', 2953},
                        {QrLevel::M, 'a', 2331}, {QrLevel::Q, 'a', 1663}, {QrLevel::H, 'a', 1273},
                        {QrLevel::H, '1', 3057}};
  for (const Case& c : cases) {
    auto fits = encodeQrSymbol(std::string(c.capacity, c.fill), c.level);
    ASSERT_TRUE(fits.ok()) << c.fill << " " << c.capacity << ": " << fits.error();
    EXPECT_EQ(fits->version, 40);
    EXPECT_EQ(fits->width, 177u);
    auto over = encodeQrSymbol(std::string(c.capacity + 1, c.fill), c.level);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error(), "data too long");
  }
}

// The version choice agrees with libqrencode's own 8-bit encoder at every capacity edge.
TEST(QrEncoder, SmallestVersionAtEveryCapacityEdge) {
  for (QrLevel level : {QrLevel::L, QrLevel::M, QrLevel::Q, QrLevel::H}) {
    for (int v = 1; v <= 40; ++v) {
      // The header is the mode indicator and the byte count field; what remains of the data
      // codewords, rounded down to whole bytes, is the largest byte-mode payload at version v.
      const int header = 4 + (v <= 9 ? 8 : 16);
      const std::size_t capacity = std::size_t(qrDataCodewords(v, level) * 8 - header) / 8;
      const std::string data(capacity, 'z');
      auto ours = encodeQrSymbol(data, level);
      ASSERT_TRUE(ours.ok());
      ASSERT_EQ(ours->version, v) << "level " << int(level);
      // Version 0 lets libqrencode choose the smallest version; the level cast relies on QrLevel
      // listing L, M, Q, H in QRecLevel's order.
      std::unique_ptr<QRcode, decltype(&QRcode_free)> theirs(
          QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.data()), 0,
                            QRecLevel(int(level))),
          &QRcode_free);
      ASSERT_TRUE(theirs);
      EXPECT_EQ(theirs->version, v);
      if (v < 40) {
        auto next = encodeQrSymbol(data + 'z', level);
        ASSERT_TRUE(next.ok());
        EXPECT_EQ(next->version, v + 1) << "level " << int(level);
      }
    }
  }
}

TEST(QrEncoder, SymbolSizeIsSeventeenPlusFourPerVersion) {
  auto s = encodeQrSymbol("https://example.com", QrLevel::M);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->width, 17u + 4u * std::uint32_t(s->version));
  EXPECT_EQ(s->dark.size(), std::size_t(s->width) * s->width);
  // Finder pattern: dark outer ring, light ring, dark 3 x 3 core.
  EXPECT_TRUE(s->isDark(0, 0));
  EXPECT_TRUE(s->isDark(6, 6));
  EXPECT_FALSE(s->isDark(1, 1));
  EXPECT_TRUE(s->isDark(3, 3));
  EXPECT_FALSE(s->isDark(7, 7));  // separator
}

}  // namespace
}  // namespace linewright::engine
