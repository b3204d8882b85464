#pragma once
// Plugs the editors into the main view: the QR code, text and image editors into the properties
// panel, the watermark editor into the left sidebar, and the scan-verdict marks into the element list.

#include <QObject>
#include <QHash>
#include <QTimer>

#include "ui/editors/scan_verdict.h"

namespace linewright::ui {

class ElementList;
class I18n;
class MainView;
class Shell;

// Registers every editor with the view's sidebars (call once per main view).
void installEditors(MainView& view, Shell& shell, I18n& i18n);

// Keeps the element list's warning marks in step with the scan verdict of every QR code: worked
// out off the interface thread 300 ms after the document changes, each code once per look.
class ScanVerdictMarks : public QObject {
  Q_OBJECT
 public:
  ScanVerdictMarks(Shell& shell, I18n& i18n, ElementList& list, QObject* parent = nullptr);
  // Verdicts still being worked out.
  int pending() const { return m_pending; }

 signals:
  void updated();

 private:
  void recompute();
  void apply(const QString& id, const std::optional<ScanVerdictCodes>& codes);

  Shell& m_shell;
  I18n& m_i18n;
  ElementList& m_list;
  QTimer m_debounce;
  int m_generation = 0;
  int m_pending = 0;
  QHash<QByteArray, std::optional<ScanVerdictCodes>> m_cache;  // by the code's options
};

// Keeps the element list's warning marks in step with the characters each text element cannot
// print (no font of its chain has them), 300 ms after the document changes.
class TextPrintMarks : public QObject {
  Q_OBJECT
 public:
  TextPrintMarks(Shell& shell, I18n& i18n, ElementList& list, QObject* parent = nullptr);
  void recompute();

 private:
  Shell& m_shell;
  I18n& m_i18n;
  ElementList& m_list;
  QTimer m_debounce;
};

}  // namespace linewright::ui
