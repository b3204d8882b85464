/*
 * Builds the full-screen language chooser: a card with a title kept in English and one button per
 * supported language, each a flag label above a name label. Clicking a button emits
 * languageSelected with its code; the dialog never closes itself. opened and every resize call
 * arrange, which rebuilds the grid when the column count changes and centres the card. Every key
 * press and mouse press is swallowed.
 */
#include "ui/startup/language_selection_dialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/i18n/i18n.h"
#include "ui/i18n/languages.h"
#include "ui/startup/startup_timing.h"

namespace linewright::ui {

LanguageSelectionDialog::LanguageSelectionDialog(I18n& i18n, QWidget* parent) : OverlayScreen(parent), m_i18n(i18n) {
  setObjectName(QStringLiteral("LanguageSelectionDialog"));
  setAccessibleName(QStringLiteral("Select Language"));
  m_card = new QWidget(this);
  m_card->setObjectName(QStringLiteral("languageCard"));
  m_card->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(m_card);
  column->setContentsMargins(32, 28, 32, 32);
  column->setSpacing(24);
  // Looked up in English whatever the current language, so every user can read it.
  m_title = new QLabel(m_i18n.tEnglish(QStringLiteral("languageDialog.title"), {}, QStringLiteral("Select Language")));
  m_title->setProperty("startupText", QStringLiteral("languageTitle"));
  m_title->setAlignment(Qt::AlignCenter);
  column->addWidget(m_title);
  m_grid = new QGridLayout;
  m_grid->setSpacing(12);
  column->addLayout(m_grid);

  for (const QString& code : supportedLanguages()) {
    auto* button = new QPushButton(m_card);
    button->setObjectName(QStringLiteral("languageButton"));
    // The code stored on the button is what initialFocus compares the current language against.
    button->setProperty("languageCode", code);
    button->setAccessibleName(languageName(code));
    button->setMinimumHeight(LANGUAGE_BUTTON_MIN_HEIGHT);
    button->setCursor(Qt::PointingHandCursor);
    auto* stack = new QVBoxLayout(button);
    stack->setContentsMargins(4, 10, 4, 10);
    stack->setSpacing(6);
    auto* flag = new QLabel(languageFlag(code));
    flag->setProperty("startupText", QStringLiteral("flag"));
    flag->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(languageName(code));
    name->setProperty("startupText", QStringLiteral("languageName"));
    name->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {flag, name}) {
      // The labels let presses through, so the whole button area clicks.
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      stack->addWidget(label);
    }
    // The code is captured by value, so each button reports its own language.
    connect(button, &QPushButton::clicked, this, [this, code] { emit languageSelected(code); });
    m_buttons << button;
  }
}

// The language in use (the one chosen last time, or the system's on a first start) has the focus,
// so Enter goes on with it.
QWidget* LanguageSelectionDialog::initialFocus() {
  const QString current = normalizeLanguageCode(m_i18n.language());
  for (QPushButton* button : m_buttons)
    if (button->property("languageCode").toString() == current) return button;
  // With no matching button the first one gets the focus, and null when there are no buttons.
  return m_buttons.isEmpty() ? nullptr : m_buttons.first();
}

QWidget* LanguageSelectionDialog::focusScope() { return m_card; }

void LanguageSelectionDialog::opened() {
  arrange();
  runEntrance(m_card, m_entranceMs);
}

void LanguageSelectionDialog::arrange() {
  // The column count follows the top-level window's width when there is one.
  const int columns = languageColumns(window() ? window()->width() : width());
  if (columns != m_columns) {
    m_columns = columns;
    // Every button is taken out before re-adding, so none is left in an old cell.
    for (QPushButton* button : m_buttons) m_grid->removeWidget(button);
    // Row-major placement: with 10 buttons in 3 columns, button 7 goes to row 2, column 1.
    for (int i = 0; i < m_buttons.size(); ++i) m_grid->addWidget(m_buttons[i], i / columns, i % columns);
  }
  const int cardW = int(std::min<double>(LANGUAGE_DIALOG_MAX_WIDTH, width() * LANGUAGE_DIALOG_WIDTH_SHARE));
  m_card->setFixedWidth(cardW);
  // With the width fixed, adjustSize makes the size hint's height match the new grid.
  m_card->adjustSize();
  // The card is never taller than the overlay.
  const int cardH = std::min(m_card->sizeHint().height(), height());
  m_card->setGeometry((width() - cardW) / 2, (height() - cardH) / 2, cardW, cardH);
}

void LanguageSelectionDialog::resizeEvent(QResizeEvent* event) {
  OverlayScreen::resizeEvent(event);
  arrange();
}

void LanguageSelectionDialog::keyPressEvent(QKeyEvent* event) {
  // No way out but a language: Escape is swallowed so nothing below reacts to it either.
  event->accept();
}

// Presses anywhere are swallowed, so clicking beside the card does nothing.
void LanguageSelectionDialog::mousePressEvent(QMouseEvent* event) { event->accept(); }

void LanguageSelectionDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Opaque black hides everything below.
  painter.fillRect(rect(), Qt::black);
}

}  // namespace linewright::ui
