#pragma once
// Decoded pictures of the page's image elements, keyed by element id and checked against a
// fingerprint of the bytes, so an unchanged image is decoded once. Decoding runs off the
// interface thread; a picture is reduced to what the canvas can show at its largest zoom.

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <string>
#include <unordered_map>
#include <vector>

#include <optional>

#include "document/template_document.h"
#include "ui/canvas/canvas_geometry.h"

namespace linewright::ui {

class ImagePreviews : public QObject {
  Q_OBJECT
 public:
  explicit ImagePreviews(QObject* parent = nullptr);
  ~ImagePreviews() override;

  enum class State { None, Decoding, Ready, Failed };
  // The state of `image`'s picture, starting a decode when the bytes changed.
  State request(const document::ImageElement& image);
  // The picture scaled to fill `size` px (the printed proportions), cached per element; null unless Ready.
  QPixmap scaledFor(const document::ImageElement& image, QSize size, qreal devicePixelRatio);
  // The picture's natural size at 96 per inch, as the page prints it (mm); none unless Ready.
  std::optional<SizeMm> naturalSizeMm(const document::ImageElement& image) const;
  // Drops entries of ids that are no longer in `images`.
  void retain(const std::vector<document::ImageElement>& images);
  // Waits until no decode runs (tests and benchmarks).
  void waitForDecodes();

  // Longest side a picture is decoded to, px.
  static constexpr int MAX_DECODED_SIDE = 2400;

 signals:
  void pictureReady();

 private:
  struct Entry {
    std::string fingerprint;
    State state = State::None;
    QImage picture;
    QSize natural;  // the picture's own pixel size, before any reduction
    QPixmap scaled;
    QSize scaledSize;
    quint64 generation = 0;
  };
  std::unordered_map<std::string, Entry> m_entries;
  quint64 m_generation = 0;
  int m_running = 0;
};

}  // namespace linewright::ui
