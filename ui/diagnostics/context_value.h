#pragma once
// Structured context attached to a diagnostic record. Lists and maps share their contents when
// copied, so a structure may refer back to itself; the redaction writes such a place as "[Circular]".

#include <QJsonValue>
#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace linewright::ui {

class ContextValue {
 public:
  enum class Kind { Null, Bool, Number, Text, List, Map };
  using Entry = std::pair<QString, ContextValue>;

  ContextValue() = default;
  ContextValue(bool value) : m_kind(Kind::Bool), m_number(value ? 1 : 0) {}
  ContextValue(int value) : m_kind(Kind::Number), m_number(value) {}
  ContextValue(qint64 value) : m_kind(Kind::Number), m_number(double(value)) {}
  ContextValue(double value) : m_kind(Kind::Number), m_number(value) {}
  ContextValue(QString value) : m_kind(Kind::Text), m_text(std::move(value)) {}
  ContextValue(const char* value) : m_kind(Kind::Text), m_text(QString::fromUtf8(value)) {}

  static ContextValue map(std::initializer_list<Entry> entries = {});
  static ContextValue list(std::initializer_list<ContextValue> items = {});
  static ContextValue fromJson(const QJsonValue& json);

  Kind kind() const { return m_kind; }
  bool isNull() const { return m_kind == Kind::Null; }
  bool boolValue() const { return m_number != 0; }
  double number() const { return m_number; }
  const QString& text() const { return m_text; }
  // Map entries in insertion order / list items; empty for other kinds.
  const std::vector<Entry>& entries() const;
  const std::vector<ContextValue>& items() const;
  // Identity of a list's or map's shared contents; null for plain values.
  const void* identity() const { return m_node.get(); }

  // Adds to a map (replacing an entry of the same key) or to a list; ignored for other kinds.
  void insert(const QString& key, ContextValue value);
  void append(ContextValue value);
  // Empties a list or map (breaks a self reference).
  void clear();

 private:
  struct Node {
    std::vector<Entry> entries;
    std::vector<ContextValue> items;
  };
  Kind m_kind = Kind::Null;
  double m_number = 0;
  QString m_text;
  std::shared_ptr<Node> m_node;
};

}  // namespace linewright::ui
