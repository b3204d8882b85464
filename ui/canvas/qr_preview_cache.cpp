/*
 * Keeps QR previews cached by each code's option key and published by element id. update copies
 * the codes and their keys into a shared Pass, marks any earlier pass cancelled and starts step,
 * which walks the codes in order: blank data is skipped, cached keys are reused, and the first
 * uncached code starts one asynchronous render whose continuation advances the pass and calls step
 * again. A pass that reaches the end uncancelled goes to finish, which prunes the cache and
 * replaces the published map only when some picture differs.
 */
#include "ui/canvas/qr_preview_cache.h"

#include <QPointer>

#include "src/core/text.h"

#include "ui/canvas/canvas_geometry.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/shell/engine_bridge.h"

namespace linewright::ui {

struct QrPreviewCache::Pass {
  std::vector<document::QRCodeElement> codes;
  std::vector<std::string> keys;
  std::size_t next = 0;
  bool cancelled = false;
  // Pictures this pass will publish; a code with blank data or a failed render gets no entry, so
  // previewFor answers null for it.
  std::unordered_map<std::string, Entry> shown;   // by id
};

QrPreviewCache::QrPreviewCache(QObject* parent) : QObject(parent) {}

// The continuation holds its own share of the pass, so marking it cancelled is what stops it once
// this object is gone.
QrPreviewCache::~QrPreviewCache() {
  if (m_current) m_current->cancelled = true;
}

void QrPreviewCache::update(const std::vector<document::QRCodeElement>& codes) {
  if (m_current) m_current->cancelled = true;
  auto pass = std::make_shared<Pass>();
  pass->codes = codes;
  pass->keys.reserve(codes.size());
  // Keys are computed once, by position, so step, the continuation and finish all index them
  // alongside codes.
  for (const auto& code : codes) pass->keys.push_back(getQrCacheKey(code));
  m_current = pass;
  m_running = true;
  // step runs synchronously until it needs a render, so a pass whose codes are all blank or cached
  // finishes, and may emit, before update returns.
  step(pass);
}

void QrPreviewCache::step(std::shared_ptr<Pass> pass) {
  while (!pass->cancelled && pass->next < pass->codes.size()) {
    const std::size_t i = pass->next;
    const auto& code = pass->codes[i];
    if (engine::isBlank(code.options.data)) {
      ++pass->next;
      continue;
    }
    const std::string& key = pass->keys[i];
    if (auto it = m_cache.find(key); it != m_cache.end()) {
      pass->shown[code.id] = it->second;
      ++pass->next;
      continue;
    }
    QPointer<QrPreviewCache> self(this);
    const auto size = m_displaySizes.find(code.id);
    // An empty QSize is passed when the canvas has noted no display size for this id.
    renderQrPreview(code.options, size == m_displaySizes.end() ? QSize() : size->second)
        .then(this, [self, pass](const Result<QrPreviewPicture>& answer) {
      if (!self || pass->cancelled) return;
      // next still points at the code that was sent, because step returns right after starting a
      // render and nothing else advances next before this runs.
      const auto& code = pass->codes[pass->next];
      const QString id = QString::fromStdString(code.id);
      if (!answer.ok()) {
        DiagnosticLogger::instance().logError(QStringLiteral("Failed to generate QR code preview for %1: %2")
                                                  .arg(id, QString::fromStdString(answer.error())));
      } else if (answer->image.isNull()) {
        DiagnosticLogger::instance().logError(QStringLiteral("QR code generation returned empty bytes for %1").arg(id));
      } else {
        // Only successful renders are cached, so a failed code is tried again by the next pass.
        const Entry entry{answer->image, answer->scaled};
        self->m_cache[pass->keys[pass->next]] = entry;
        pass->shown[code.id] = entry;
      }
      ++pass->next;
      self->step(pass);
    });
    return;
  }
  // A cancelled pass never reaches finish, so it publishes nothing and leaves m_running as the
  // newer pass set it.
  if (!pass->cancelled) finish(pass);
}

void QrPreviewCache::finish(const std::shared_ptr<Pass>& pass) {
  // Release every picture no current code with data uses any more.
  std::unordered_map<std::string, Entry> kept;
  for (std::size_t i = 0; i < pass->codes.size(); ++i) {
    if (engine::isBlank(pass->codes[i].options.data)) continue;
    if (auto it = m_cache.find(pass->keys[i]); it != m_cache.end()) kept.insert(*it);
  }
  m_cache = std::move(kept);
  m_running = false;
  // Pictures are compared by QImage::cacheKey: one re-rendered code, or an id added or dropped,
  // replaces the whole map and emits; identical pictures emit only passFinished.
  bool same = pass->shown.size() == m_published.size();
  for (auto it = pass->shown.begin(); same && it != pass->shown.end(); ++it) {
    const auto found = m_published.find(it->first);
    same = found != m_published.end() && found->second.image.cacheKey() == it->second.image.cacheKey();
  }
  if (!same) {
    m_published = std::move(pass->shown);
    emit previewsChanged();
  }
  emit passFinished();
}

QImage QrPreviewCache::previewFor(const std::string& id) const {
  const auto it = m_published.find(id);
  return it == m_published.end() ? QImage() : it->second.image;
}

QImage QrPreviewCache::scaledPreviewFor(const std::string& id, QSize size) const {
  const auto it = m_published.find(id);
  // A scaled picture made at 200×200 gives null when 210×210 is asked after a zoom change.
  if (it == m_published.end() || it->second.scaled.size() != size) return QImage();
  return it->second.scaled;
}

}  // namespace linewright::ui
