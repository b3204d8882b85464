#pragma once
// The canvas's QR pictures: rendered by the engine, cached by every option that changes the
// picture, regenerated one code at a time in a pass that a newer pass cancels. A cancelled pass
// caches and publishes nothing, so a slow answer for an old state never replaces a newer one.

#include <QImage>
#include <QObject>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/template_document.h"

namespace linewright::ui {

class QrPreviewCache : public QObject {
  Q_OBJECT
 public:
  explicit QrPreviewCache(QObject* parent = nullptr);
  ~QrPreviewCache() override;

  // Starts a pass over `codes` (cancelling any running one).
  void update(const std::vector<document::QRCodeElement>& codes);
  // The picture shown for the element `id`; null when it has none.
  QImage previewFor(const std::string& id) const;
  // The same picture already scaled to `size` px (made with it off the interface thread), or
  // null when it was made for another size.
  QImage scaledPreviewFor(const std::string& id, QSize size) const;
  // The size (device px) the canvas draws element `id` at; later renders come scaled to it.
  void noteDisplaySize(const std::string& id, QSize size) { m_displaySizes[id] = size; }
  // True while a pass is running.
  bool busy() const { return m_running; }
  std::size_t cachedCount() const { return m_cache.size(); }

 signals:
  // The published id-to-picture map was replaced.
  void previewsChanged();
  // A pass ended without being cancelled.
  void passFinished();

 private:
  struct Pass;
  void step(std::shared_ptr<Pass> pass);
  void finish(const std::shared_ptr<Pass>& pass);

  struct Entry {
    QImage image;
    QImage scaled;
  };
  std::unordered_map<std::string, Entry> m_cache;      // by cache key
  std::unordered_map<std::string, Entry> m_published;  // by element id
  std::unordered_map<std::string, QSize> m_displaySizes;  // by element id
  std::shared_ptr<Pass> m_current;
  bool m_running = false;
};

}  // namespace linewright::ui
