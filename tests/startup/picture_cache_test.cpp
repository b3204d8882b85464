// The pictures kept between runs for the splash's first frame: what is read back is what was
// saved, and any file that is not exactly that is ignored.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "ui/startup/picture_cache.h"

using namespace linewright::ui;

namespace {

QImage gradient(QSize size, QImage::Format format, int seed) {
  QImage image(size, format);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, qRgba((x * 7 + seed) % 256, (y * 3) % 256, seed, 255));
  }
  return image;
}

TEST(PictureCache, ReadsBackWhatWasSaved) {
  QTemporaryDir dir;
  const QString path = dir.filePath("nested/folder/pictures");  // folders are made as needed
  QImage opaque = gradient({37, 21}, QImage::Format_RGB32, 1);
  QImage clear = gradient({5, 64}, QImage::Format_ARGB32_Premultiplied, 2);
  clear.setDevicePixelRatio(2);
  ASSERT_TRUE(savePictures(path, "stamp-1", {opaque, clear}));
  const auto read = loadPictures(path, "stamp-1", {{37, 21}, {5, 64}});
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0], opaque);
  EXPECT_EQ((*read)[1], clear);
  EXPECT_EQ((*read)[0].format(), QImage::Format_RGB32);
  EXPECT_EQ((*read)[1].devicePixelRatio(), 2);
  // The pictures outlive everything else of the read, and painting into one leaves the file alone.
  QImage kept = (*read)[0];
  kept.setPixel(0, 0, qRgb(1, 2, 3));
  EXPECT_EQ(loadPictures(path, "stamp-1", {{37, 21}, {5, 64}})->front(), opaque);
}

TEST(PictureCache, AnythingButTheSameShapeAndStampIsIgnored) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pictures");
  const QImage a = gradient({16, 8}, QImage::Format_RGB32, 3), b = gradient({4, 4}, QImage::Format_RGB32, 4);
  ASSERT_TRUE(savePictures(path, "stamp", {a, b}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  file.close();

  struct Case {
    const char* name;
    std::function<QByteArray(QByteArray)> damage;  // applied to the saved bytes
    QByteArray stamp;
    std::vector<QSize> sizes;
  };
  const std::vector<QSize> same{{16, 8}, {4, 4}};
  const Case cases[] = {
      {"another stamp", [](QByteArray bytes) { return bytes; }, "stamp2", same},
      {"one picture fewer", [](QByteArray bytes) { return bytes; }, "stamp", {{16, 8}}},
      {"another size", [](QByteArray bytes) { return bytes; }, "stamp", {{16, 8}, {4, 5}}},
      {"cut short", [](QByteArray bytes) { return bytes.left(bytes.size() - 1); }, "stamp", same},
      {"cut in the header", [](QByteArray bytes) { return bytes.left(10); }, "stamp", same},
      {"bytes after the end", [](QByteArray bytes) { return bytes + "x"; }, "stamp", same},
      {"another kind of file", [](QByteArray bytes) { return bytes.replace(0, 4, "%PDF"); }, "stamp", same},
      {"empty", [](QByteArray) { return QByteArray(); }, "stamp", same},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.damage(saved));
    out.close();
    EXPECT_FALSE(loadPictures(path, c.stamp, c.sizes).has_value());
  }
  EXPECT_FALSE(loadPictures(dir.filePath("missing"), "stamp", same).has_value());
  // Pictures it cannot keep are refused whole; nothing is left behind.
  EXPECT_FALSE(savePictures(dir.filePath("refused"), "stamp", {a, QImage()}));
  EXPECT_FALSE(savePictures(dir.filePath("refused"), "stamp", {a.convertToFormat(QImage::Format_Grayscale8)}));
  EXPECT_FALSE(QFile::exists(dir.filePath("refused")));
}

}  // namespace
