#pragma once
// The language dialog: "Select Language" (English in every language) over a black backdrop and
// a grid of the ten languages, each a flag above its native name. Choosing one is the only way
// out: there is no close button and Escape does nothing.

#include <QList>
#include <QString>

#include "ui/startup/overlay_screen.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace linewright::ui {

class I18n;

inline constexpr int LANGUAGE_DIALOG_MAX_WIDTH = 600;
inline constexpr double LANGUAGE_DIALOG_WIDTH_SHARE = 0.9;
inline constexpr int LANGUAGE_BUTTON_MIN_HEIGHT = 90;

class LanguageSelectionDialog : public OverlayScreen {
  Q_OBJECT
 public:
  explicit LanguageSelectionDialog(I18n& i18n, QWidget* parent = nullptr);

  // 0.3 s fade when it opens; 0 makes it instant.
  void setEntranceMs(int ms) { m_entranceMs = ms; }
  // The language buttons in display order.
  const QList<QPushButton*>& buttons() const { return m_buttons; }
  int columns() const { return m_columns; }

 signals:
  void languageSelected(const QString& code);

 protected:
  QWidget* initialFocus() override;
  QWidget* focusScope() override;
  void opened() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();

  I18n& m_i18n;
  QWidget* m_card = nullptr;
  QLabel* m_title = nullptr;
  QGridLayout* m_grid = nullptr;
  QList<QPushButton*> m_buttons;
  int m_columns = 0;
  int m_entranceMs = 300;
};

}  // namespace linewright::ui
