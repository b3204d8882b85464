/*
 * Compares template documents field by field and keeps the undo/redo list of whole-document
 * snapshots. The same() overloads recurse from settings and element lists down to numbers,
 * strings, colours and byte buffers. deepEqual() on documents is what lets save() skip a change
 * that altered nothing. EditHistory holds shared const snapshots with m_index on the current one:
 * save() cuts off redo entries and appends, replaceCurrent() overwrites the current entry, and
 * undo()/redo() only move the index. While an Applying guard is alive, m_applying is above zero
 * and both recording calls do nothing.
 */
#include "document/edit_history.h"

#include <cmath>
#include <type_traits>

namespace linewright::document {
namespace {

// NaN must equal NaN here; otherwise a document holding a NaN would never equal its own snapshot,
// and every save() would record a new step.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(const std::string& a, const std::string& b) { return a == b; }
bool same(bool a, bool b) { return a == b; }
template <class E>
  requires std::is_enum_v<E>
bool same(E a, E b) {
  return a == b;
}
bool same(const Color& a, const Color& b) { return same(a[0], b[0]) && same(a[1], b[1]) && same(a[2], b[2]); }
bool same(const Position& a, const Position& b) { return same(a.x, b.x) && same(a.y, b.y); }
bool same(const Margins& a, const Margins& b) {
  return same(a.top, b.top) && same(a.bottom, b.bottom) && same(a.left, b.left) && same(a.right, b.right);
}
bool same(const Bytes& a, const Bytes& b) { return deepEqual(a, b); }
// These are declared ahead so the optional<T> overload below can find them when it is used for an
// optional gradient or watermark field.
bool same(const GradientOptions& a, const GradientOptions& b);
bool same(const Watermark& a, const Watermark& b);
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Both absent gives true at once; both present compares the values.
  return !a || same(*a, *b);
}
bool same(const GradientOptions& a, const GradientOptions& b) {
  return same(a.start_color, b.start_color) && same(a.end_color, b.end_color) && a.direction == b.direction;
}
bool same(const QRCodeOptions& a, const QRCodeOptions& b) {
  return a.data == b.data && same(a.size, b.size) && same(a.foreground_color, b.foreground_color) &&
         same(a.background_color, b.background_color) && a.error_correction == b.error_correction &&
         a.shape == b.shape && same(a.foreground_gradient, b.foreground_gradient) && same(a.logo_data, b.logo_data) &&
         same(a.logo_size_ratio, b.logo_size_ratio) && same(a.logo_vectorized, b.logo_vectorized) &&
         same(a.logo_vector_data, b.logo_vector_data) && same(a.transparency, b.transparency) &&
         same(a.corner_style, b.corner_style);
}
bool same(const QRCodeElement& a, const QRCodeElement& b) {
  return a.id == b.id && same(a.options, b.options) && same(a.position, b.position);
}
bool same(const TextElement& a, const TextElement& b) {
  return a.id == b.id && a.text == b.text && a.font == b.font && same(a.font_size, b.font_size) &&
         same(a.color, b.color) && same(a.position, b.position);
}
bool same(const ImageElement& a, const ImageElement& b) {
  return a.id == b.id && same(a.image_data, b.image_data) && same(a.width, b.width) &&
         same(a.height, b.height) && same(a.position, b.position);
}
bool same(const Watermark& a, const Watermark& b) {
  return a.text == b.text && same(a.font_size, b.font_size) && same(a.color, b.color) && same(a.opacity, b.opacity) &&
         same(a.angle, b.angle);
}
bool same(const Ruling& a, const Ruling& b) {
  return a.kind == b.kind && a.color == b.color && same(a.weight, b.weight) && a.style == b.style &&
         a.marginRule.enabled == b.marginRule.enabled && same(a.marginRule.distance, b.marginRule.distance) &&
         a.marginRule.color == b.marginRule.color;
}
bool same(const TemplateSettings& a, const TemplateSettings& b) {
  return a.pageSize == b.pageSize && same(a.ruling, b.ruling) && same(a.lineSpacing, b.lineSpacing) &&
         same(a.margins, b.margins) &&
         same(a.lineStartOffset, b.lineStartOffset) && same(a.lineEndOffset, b.lineEndOffset);
}
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!same(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

// Two empty buffers, or the same buffer, are equal at the first check. One empty and one filled
// fail at the second check before anything is read.
bool deepEqual(const Bytes& a, const Bytes& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}

bool deepEqual(const TemplateDocument& a, const TemplateDocument& b) {
  return same(a.settings, b.settings) && same(a.qrCodeElements, b.qrCodeElements) &&
         same(a.textElements, b.textElements) && same(a.imageElements, b.imageElements) &&
         same(a.watermark, b.watermark);
}

EditHistory::EditHistory() : EditHistory(initialDocument()) {}

EditHistory::EditHistory(const TemplateDocument& first) { restart(first); }

// Example: with 5 entries at index 2, resize(3) drops the two redo entries, the push makes 4
// entries and the index becomes 3. At the limit, with 50 entries at index 49, the push makes 51,
// the oldest is erased, and the index stays 49.
void EditHistory::save(const TemplateDocument& document) {
  if (m_applying > 0) return;
  if (deepEqual(*current(), document)) return;
  m_entries.resize(m_index + 1);
  m_entries.push_back(std::make_shared<const TemplateDocument>(document));
  if (m_entries.size() > MAX_HISTORY_SIZE) m_entries.erase(m_entries.begin());
  m_index = m_entries.size() - 1;
}

// Past index 0 there is no equality check, unlike save(). An unchanged document still replaces the
// entry and still drops the redo entries.
void EditHistory::replaceCurrent(const TemplateDocument& document) {
  if (m_applying > 0) return;
  if (m_index == 0) {  // the first entry is the starting point: typing never rewrites it
    save(document);
    return;
  }
  m_entries.resize(m_index + 1);
  m_entries[m_index] = std::make_shared<const TemplateDocument>(document);
}

// Only the index moves. The live document is left untouched, and the caller reads current() after
// a true return.
bool EditHistory::undo() {
  if (!canUndo()) return false;
  --m_index;
  return true;
}

bool EditHistory::redo() {
  if (!canRedo()) return false;
  ++m_index;
  return true;
}

// m_applying is not reset, so a restart inside an Applying guard still leaves recording switched
// off until the guard ends.
void EditHistory::restart(const TemplateDocument& document) {
  m_entries.clear();
  m_entries.push_back(std::make_shared<const TemplateDocument>(document));
  m_index = 0;
}

}  // namespace linewright::document
