/*
 * Builds and edits the list and map forms of ContextValue, whose contents live in a Node held by
 * shared_ptr, so every copy of a list or map reads and changes the same entries and items. map()
 * and list() create the node, insert() and append() change it in place and do nothing for other
 * kinds, and fromJson() converts recursively into fresh nodes. clear() empties a node so a
 * structure that holds itself can be taken apart.
 */
#include "ui/diagnostics/context_value.h"

#include <QJsonArray>
#include <QJsonObject>

namespace linewright::ui {

ContextValue ContextValue::map(std::initializer_list<Entry> entries) {
  ContextValue value;
  value.m_kind = Kind::Map;
  value.m_node = std::make_shared<Node>();
  for (const auto& entry : entries) value.insert(entry.first, entry.second);
  return value;
}

ContextValue ContextValue::list(std::initializer_list<ContextValue> items) {
  ContextValue value;
  value.m_kind = Kind::List;
  value.m_node = std::make_shared<Node>();
  value.m_node->items.assign(items.begin(), items.end());
  return value;
}

// Null and Undefined JSON fall to the default case and become a Null value; every JSON number
// becomes a double.
ContextValue ContextValue::fromJson(const QJsonValue& json) {
  switch (json.type()) {
    case QJsonValue::Bool: return ContextValue(json.toBool());
    case QJsonValue::Double: return ContextValue(json.toDouble());
    case QJsonValue::String: return ContextValue(json.toString());
    case QJsonValue::Array: {
      ContextValue value = list();
      for (const QJsonValue& item : json.toArray()) value.append(fromJson(item));
      return value;
    }
    case QJsonValue::Object: {
      ContextValue value = map();
      const QJsonObject object = json.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) value.insert(it.key(), fromJson(it.value()));
      return value;
    }
    default: return ContextValue();
  }
}

// The static empty vector lets plain values, which have no node, still return a reference.
const std::vector<ContextValue::Entry>& ContextValue::entries() const {
  static const std::vector<Entry> none;
  return m_kind == Kind::Map ? m_node->entries : none;
}

const std::vector<ContextValue>& ContextValue::items() const {
  static const std::vector<ContextValue> none;
  return m_kind == Kind::List ? m_node->items : none;
}

// The linear search keeps insertion order: inserting "a" with 1 and then "a" with 2 leaves one
// entry "a" = 2 in its first position, so a map never holds a key twice.
void ContextValue::insert(const QString& key, ContextValue value) {
  if (m_kind != Kind::Map) return;
  for (auto& entry : m_node->entries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  m_node->entries.emplace_back(key, std::move(value));
}

void ContextValue::append(ContextValue value) {
  if (m_kind == Kind::List) m_node->items.push_back(std::move(value));
}

// Plain values have no node and are left alone; the moved-out vectors are destroyed only when this
// function returns, after the node is already empty.
void ContextValue::clear() {
  if (!m_node) return;
  // Move out first: destroying an entry may drop the last reference to this very node.
  auto entries = std::move(m_node->entries);
  auto items = std::move(m_node->items);
  m_node->entries.clear();
  m_node->items.clear();
}

}  // namespace linewright::ui
