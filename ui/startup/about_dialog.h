#pragma once
// The about dialog, over the start screen: title and close button, the logo, the name and
// version, the description texts, the donation button and the credits. The close button, Escape
// and a click outside the content close the dialog (and only the dialog).

#include <functional>

#include "ui/startup/overlay_screen.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace linewright::ui {

class I18n;
class IntroSetting;

inline constexpr int ABOUT_MAX_WIDTH = 500;
inline constexpr double ABOUT_WIDTH_SHARE = 0.9;
inline constexpr int ABOUT_LOGO_SIZE = 80;

class AboutDialog : public OverlayScreen {
  Q_OBJECT
 public:
  // `openUrl` opens an address in the system's browser; `donationUrl` is the donation page.
  AboutDialog(I18n& i18n, std::function<void(const QString&)> openUrl, QString donationUrl, QWidget* parent = nullptr);

  // 0.3 s fade when it opens; 0 makes it instant.
  void setEntranceMs(int ms) { m_entranceMs = ms; }

  QPushButton* closeButton() const { return m_close; }
  QPushButton* donationButton() const { return m_donate; }
  // Shows "Play the intro at start-up", a check box that reads and sets `setting` (null: none).
  void setIntroSetting(IntroSetting* setting);
  QWidget* card() const { return m_card; }

 signals:
  void closeRequested();

 protected:
  QWidget* initialFocus() override;
  QWidget* focusScope() override;
  void opened() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void retranslate();
  void arrange();

  I18n& m_i18n;
  std::function<void(const QString&)> m_openUrl;
  QString m_donationUrl;
  QWidget* m_card = nullptr;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_logo = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_version = nullptr;
  QLabel* m_description = nullptr;
  QLabel* m_additional = nullptr;
  QLabel* m_prompt = nullptr;
  QLabel* m_credits = nullptr;
  QLabel* m_disclaimer = nullptr;
  QPushButton* m_close = nullptr;
  QPushButton* m_donate = nullptr;
  QCheckBox* m_playIntro = nullptr;
  int m_entranceMs = 300;
};

}  // namespace linewright::ui
