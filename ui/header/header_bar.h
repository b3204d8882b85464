#pragma once
// The main window's header: the logo mark and two-line title, the action row (history buttons,
// the document controls, with the status messages floating below the header) and the settings
// row (preset selector, language, performance mode, theme, sound, support). Sizes follow the
// window's width.

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace linewright::ui {

class I18n;
class InterfacePreferences;
class LanguageSwitcher;
class PerformanceModeToggle;
class Shell;
class SoundToggle;
class ThemeToggle;

class HeaderBar : public QFrame {
  Q_OBJECT
 public:
  HeaderBar(Shell& shell, I18n& i18n, InterfacePreferences& preferences, QWidget* parent = nullptr);

  // Puts the document controls (save, open, preview, export) after the history buttons.
  void setDocumentControls(QWidget* controls);
  // Puts the preset selector at the start of the settings row.
  void setPresetSelector(QWidget* selector);
  // Applies the sizes for a window `width` px wide.
  void applyWindowWidth(int width);

  QPushButton* undoButton() const { return m_undo; }
  QPushButton* redoButton() const { return m_redo; }
  QPushButton* supportButton() const { return m_support; }
  QLabel* logo() const { return m_logo; }
  QLabel* title() const { return m_title; }
  SoundToggle* soundToggle() const { return m_sound; }

 signals:
  void supportRequested();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  void refreshHistory();
  void orderHistoryButtons();

  Shell& m_shell;
  I18n& m_i18n;
  QLabel* m_logo = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_subtitle = nullptr;
  QHBoxLayout* m_actions = nullptr;
  QHBoxLayout* m_settings = nullptr;
  QPushButton* m_undo = nullptr;
  QPushButton* m_redo = nullptr;
  QWidget* m_documentControls = nullptr;
  QWidget* m_presetSelector = nullptr;
  LanguageSwitcher* m_language = nullptr;
  PerformanceModeToggle* m_performance = nullptr;
  ThemeToggle* m_theme = nullptr;
  SoundToggle* m_sound = nullptr;
  QPushButton* m_support = nullptr;
  int m_width = 1200;
};

}  // namespace linewright::ui
