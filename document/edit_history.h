#pragma once
// Linear undo/redo history of whole-document snapshots. A stored snapshot never changes;
// snapshots share unchanged byte buffers, so 50 snapshots of a page with a large image
// hold that image once.

#include <cstddef>
#include <memory>
#include <vector>

#include "document/template_document.h"

namespace linewright::document {

inline constexpr std::size_t MAX_HISTORY_SIZE = 50;

using Snapshot = std::shared_ptr<const TemplateDocument>;

class EditHistory {
 public:
  // One entry, the initial document, at index 0.
  EditHistory();
  explicit EditHistory(const TemplateDocument& first);

  // Records `document` after the current entry (dropping any redo entries and, beyond 50, the oldest).
  // Ignored while a history entry is being applied, and when it equals the current entry.
  void save(const TemplateDocument& document);
  // Moves back / forward one entry when possible; returns whether the index moved.
  bool undo();
  bool redo();
  // Puts `document` in place of the current entry (dropping any redo entries): the next keystroke
  // of a run of typing joins the step the run started. Ignored like save().
  void replaceCurrent(const TemplateDocument& document);
  // A single entry holding `document`.
  void restart(const TemplateDocument& document);

  const Snapshot& current() const { return m_entries[m_index]; }
  bool canUndo() const { return m_index > 0; }
  bool canRedo() const { return m_index + 1 < m_entries.size(); }
  std::size_t size() const { return m_entries.size(); }
  std::size_t index() const { return m_index; }
  const Snapshot& entry(std::size_t i) const { return m_entries.at(i); }

  // The shell marks the time it spends writing an undone or redone entry back into the live
  // document, so the change that writing causes is not recorded as a new step.
  class Applying {
   public:
    explicit Applying(EditHistory& history) : m_history(history) { ++m_history.m_applying; }
    ~Applying() { --m_history.m_applying; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

   private:
    EditHistory& m_history;
  };

 private:
  std::vector<Snapshot> m_entries;
  std::size_t m_index = 0;
  int m_applying = 0;
};

// Document equality: NaN equals NaN, absent equals only absent, lists item by item in order,
// bytes byte by byte (a shared buffer is equal to itself without reading it).
bool deepEqual(const TemplateDocument& a, const TemplateDocument& b);
bool deepEqual(const Bytes& a, const Bytes& b);

}  // namespace linewright::document
