#pragma once
// A window's control by its object name, as a test or a tool finds it.

#include <QObject>
#include <QString>

namespace linewright::testing {

// The descendant of `parent` of type T whose object name is `name`; null when there is none.
template <class T>
T* child(const QObject* parent, const char* name) {
  return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

}  // namespace linewright::testing
