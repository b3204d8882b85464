#pragma once
// The main window's contents once start-up is over: the header above, and below it the left
// sidebar, the canvas area and the properties panel, with the message bar between the header and
// them; the confirmation dialog and the keyboard shortcuts belong to it.

#include <QWidget>

namespace linewright::ui {

class CanvasArea;
class ConfirmationDialog;
class HeaderBar;
class Clock;
class I18n;
class InterfacePreferences;
class LeftSidebar;
class PageCanvas;
class PropertiesPanel;
class Shell;
class ShortcutFilter;
class SkipLinks;
class StatusMessageArea;

class MainView : public QWidget {
  Q_OBJECT
 public:
  // `clock`: the time the canvas and the status messages read (the real clock when null).
  MainView(Shell& shell, I18n& i18n, InterfacePreferences& preferences, QWidget* parent = nullptr,
           Clock* clock = nullptr);

  HeaderBar* header() const { return m_header; }
  LeftSidebar* leftSidebar() const { return m_left; }
  CanvasArea* canvasArea() const { return m_canvasArea; }
  PageCanvas* canvas() const;
  PropertiesPanel* properties() const { return m_properties; }
  StatusMessageArea* messages() const { return m_messages; }
  ConfirmationDialog* confirmationDialog() const { return m_confirmation; }
  // Where Tab goes, in reading order: the skip links, the header, the left sidebar, the zoom bar
  // and the canvas, the properties panel; each part read from its start edge (mirrored in
  // right-to-left). Only what is shown and enabled counts.
  QList<QWidget*> tabOrder() const;
  // Gives the sidebars the widths this window has room for (shown or collapsed behind their
  // toggles); called on every resize and width change.
  void fitSidebars();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void showMessages();
  void sidebarToggled(bool left, bool shown);

  Shell& m_shell;
  I18n& m_i18n;
  HeaderBar* m_header = nullptr;
  LeftSidebar* m_left = nullptr;
  CanvasArea* m_canvasArea = nullptr;
  PropertiesPanel* m_properties = nullptr;
  StatusMessageArea* m_messages = nullptr;
  ConfirmationDialog* m_confirmation = nullptr;
  ShortcutFilter* m_shortcuts = nullptr;
  SkipLinks* m_skipLinks = nullptr;
  bool m_leftOpen = true, m_rightOpen = true;  // false: closed by the user with its toggle
  bool m_leftOpenedLast = false;               // which one to keep when only one fits
};

}  // namespace linewright::ui
