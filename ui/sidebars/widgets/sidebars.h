#pragma once
// The two columns beside the canvas. The left one holds the element palette, the element list,
// the line settings and the watermark section; the right one, the properties panel, shows the
// editor of the selected element. Editors are plugged in by kind, so this layer needs none of them.
// Each opens at the user's width; the main view then sets the width it can give on this window.

#include <QFrame>
#include <array>
#include <functional>
#include <iterator>

#include "document/element_ref.h"
#include "ui/shell/selection.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace linewright::ui {

class ElementList;
class I18n;
class LinePositionControls;
class LineSpacingSlider;
class ResizeHandle;
class Shell;

using EditorFactory = std::function<QWidget*(QWidget* parent)>;

// A sidebar section: heading and body, with the border below it.
QFrame* makeSidebarSection(QWidget* parent, QLabel** heading, QVBoxLayout** body, const QString& objectName);

class LeftSidebar : public QFrame {
  Q_OBJECT
 public:
  LeftSidebar(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  // Puts the watermark editor into its section (made once, when first called).
  void setWatermarkEditor(const EditorFactory& factory);
  // Puts the paper editor (page size and ruling) at the top of the settings section (made once).
  void setPaperEditor(const EditorFactory& factory);
  QWidget* paperEditor() const { return m_paperEditor; }
  QPushButton* paletteButton(ElementKind kind) const;
  ElementList* elementList() const { return m_list; }
  LineSpacingSlider* lineSpacing() const { return m_spacing; }
  LinePositionControls* lineOffsets() const { return m_offsets; }
  ResizeHandle* resizeHandle() const { return m_handle; }

 private:
  void retranslate();
  void refreshPalette();
  Shell& m_shell;
  I18n& m_i18n;
  QLabel* m_headings[4] = {};
  std::array<QPushButton*, std::size(document::ELEMENT_KINDS)> m_palette = {};  // one per kind
  ElementList* m_list = nullptr;
  LineSpacingSlider* m_spacing = nullptr;
  LinePositionControls* m_offsets = nullptr;
  QVBoxLayout* m_watermarkBody = nullptr;
  QVBoxLayout* m_settingsBody = nullptr;
  QWidget* m_paperEditor = nullptr;
  QWidget* m_watermarkEditor = nullptr;
  ResizeHandle* m_handle = nullptr;
};

class PropertiesPanel : public QFrame {
  Q_OBJECT
 public:
  PropertiesPanel(Shell& shell, I18n& i18n, QWidget* parent = nullptr);
  // The editor shown while an element of `kind` is selected (made when first needed).
  void setEditorFactory(ElementKind kind, EditorFactory factory);
  // The widget shown now: an editor, or the "Select an element" text.
  QWidget* currentContent() const;
  QWidget* editor(ElementKind kind) const;
  // The screen-reader line ("QR code 1 properties panel", "No element selected").
  QString statusText() const;
  ResizeHandle* resizeHandle() const { return m_handle; }

 private:
  void showForSelection();
  void focusFirstControl();
  void retranslate();
  Shell& m_shell;
  I18n& m_i18n;
  QLabel* m_heading = nullptr;
  QLabel* m_empty = nullptr;
  QLabel* m_status = nullptr;
  QScrollArea* m_scroll = nullptr;
  QStackedWidget* m_stack = nullptr;
  EditorFactory m_factories[4];
  QWidget* m_editors[4] = {};
  ResizeHandle* m_handle = nullptr;
};

}  // namespace linewright::ui
