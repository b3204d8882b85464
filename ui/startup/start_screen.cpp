/*
 * Builds the start screen overlay: a centred card holding a scrollable column with the logo, a
 * fixed heading, the translated title and tagline, and four full-width action buttons, plus a
 * close button in the card's corner. Each action button emits its own request signal, while the
 * close button, Escape and a press outside the card emit dismissed(). Texts and accessible names
 * come from I18n and are set again whenever the language changes. The card is resized on each
 * resize and on opening, from the content's height at the card's width, capped at a share of the
 * screen height.
 */
#include "ui/startup/start_screen.h"

#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include "ui/i18n/i18n.h"
#include "ui/theme/widgets/logo.h"
#include "ui/startup/startup_symbols.h"
#include "ui/startup/startup_timing.h"
#include "ui/theme/palette.h"

namespace linewright::ui {
namespace {

// A full-width action: its symbol and text centred together, the symbol on the start side in
// either direction (the style sheet's own placement misplaces them right to left).
class ActionButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  // The bevel is drawn with text and icon removed, and both are then placed here as one centred
  // block at most 24 px narrower than the button. In a 300 px button a 22 px icon leaves 300 - 24
  // - 22 - 10 = 244 px for the text, which is elided at its end when longer.
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString text = option.text;
    const QIcon icon = option.icon;
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QFontMetrics metrics(font());
    const int iconW = icon.isNull() ? 0 : iconSize().width();
    const int gap = icon.isNull() ? 0 : 10;
    const int room = width() - 24 - iconW - gap;
    const int textW = std::min(room, metrics.horizontalAdvance(text) + 4);  // a little slack for shaping
    const int total = iconW + gap + textW;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int left = (width() - total) / 2;
    // In right-to-left the icon goes to the block's right end and the text to its left, which
    // keeps the icon on the start side.
    const QRect iconRect(rtl ? left + total - iconW : left, (height() - iconSize().height()) / 2, iconW,
                         iconSize().height());
    const QRect textRect(rtl ? left : left + iconW + gap, 0, textW, height());
    if (!icon.isNull()) icon.paint(&painter, iconRect);
    painter.setPen(palette().color(QPalette::ButtonText));
    const bool fits = metrics.horizontalAdvance(text) <= room;
    painter.drawText(textRect, Qt::AlignCenter, fits ? text : metrics.elidedText(text, Qt::ElideRight, room));
  }
};

// The tone is set as a dynamic property on the button; the button fills the width at a fixed
// height.
QPushButton* actionButton(const char* tone, QWidget* parent) {
  auto* button = new ActionButton(parent);
  button->setProperty("startupTone", QString::fromLatin1(tone));
  button->setCursor(Qt::PointingHandCursor);
  button->setIconSize(QSize(22, 22));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return button;
}

// The kind is set as a dynamic property on the label; the text is centred and wraps to the card's
// width.
QLabel* textLabel(const char* kind, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setProperty("startupText", QString::fromLatin1(kind));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

}  // namespace

StartScreen::StartScreen(I18n& i18n, QWidget* parent) : OverlayScreen(parent), m_i18n(i18n) {
  setObjectName(QStringLiteral("StartScreen"));
  m_card = new QWidget(this);
  m_card->setObjectName(QStringLiteral("startupCard"));
  m_card->setAttribute(Qt::WA_StyledBackground);
  auto* outer = new QVBoxLayout(m_card);
  outer->setContentsMargins(0, 0, 0, 0);
  // Tall content scrolls inside the card instead of running past the screen; horizontal scrolling
  // is off because the card sets the width.
  m_scroll = new QScrollArea(m_card);
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(m_scroll);

  // Created without a parent; setWidget below makes it the scroll area's content.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(40, 36, 40, 40);
  column->setSpacing(0);

  m_logo = new QLabel(content);
  m_logo->setAlignment(Qt::AlignCenter);
  m_logo->setFixedHeight(START_LOGO_SIZE);
  column->addWidget(m_logo);
  column->addSpacing(20);
  auto* eyebrow = textLabel("eyebrow", content);
  // Fixed text, not translated.
  eyebrow->setText(QStringLiteral("LINEWRIGHT"));
  QFont eyebrowFont = eyebrow->font();
  eyebrowFont.setLetterSpacing(QFont::AbsoluteSpacing, 3.5);
  eyebrow->setFont(eyebrowFont);
  column->addWidget(eyebrow);
  column->addSpacing(6);
  m_title = textLabel("title", content);
  column->addWidget(m_title);
  column->addSpacing(8);
  m_tagline = textLabel("secondary", content);
  column->addWidget(m_tagline);
  column->addSpacing(28);

  m_new = actionButton("accent", content);
  m_open = actionButton("info", content);
  m_presets = actionButton("info", content);
  m_about = actionButton("outlined", content);
  // 12 px between the buttons, none after the last one.
  for (QPushButton* button : {m_new, m_open, m_presets, m_about}) {
    column->addWidget(button);
    if (button != m_about) column->addSpacing(12);
  }
  m_scroll->setWidget(content);

  // A child of the card rather than of the column, so arrange() places it by hand.
  m_close = new QPushButton(QStringLiteral("×"), m_card);
  m_close->setObjectName(QStringLiteral("closeButton"));
  m_close->setCursor(Qt::PointingHandCursor);

  connect(m_new, &QPushButton::clicked, this, &StartScreen::newTemplateRequested);
  connect(m_open, &QPushButton::clicked, this, &StartScreen::openTemplateRequested);
  connect(m_presets, &QPushButton::clicked, this, &StartScreen::browsePresetsRequested);
  connect(m_about, &QPushButton::clicked, this, &StartScreen::aboutRequested);
  connect(m_close, &QPushButton::clicked, this, &StartScreen::dismissed);
  // Texts are refreshed on every language change; the constructor also calls retranslate() once
  // for the first language.
  connect(&m_i18n, &I18n::languageChanged, this, [this] { retranslate(); });
  // Tab order: the actions, then the close button.
  setTabOrder(m_new, m_open);
  setTabOrder(m_open, m_presets);
  setTabOrder(m_presets, m_about);
  setTabOrder(m_about, m_close);
  retranslate();
}

// The visible text and the accessible name come from separate keys, so a screen reader can hear a
// longer label than the one shown.
void StartScreen::retranslate() {
  m_title->setText(m_i18n.t(QStringLiteral("startScreen.briskEdition")));
  m_tagline->setText(m_i18n.t(QStringLiteral("startScreen.tagline")));
  const struct {
    QPushButton* button;
    const char* text;
    const char* aria;
  } actions[] = {
      {m_new, "startScreen.createNewTemplate", "startScreen.createNewTemplateAria"},
      {m_open, "startScreen.openSavedTemplate", "startScreen.openSavedTemplateAria"},
      {m_presets, "startScreen.browsePresets", "startScreen.browsePresetsAria"},
      {m_about, "startScreen.aboutThisApp", "startScreen.aboutThisAppAria"},
  };
  for (const auto& a : actions) {
    a.button->setText(m_i18n.t(QString::fromLatin1(a.text)));
    a.button->setAccessibleName(m_i18n.t(QString::fromLatin1(a.aria)));
  }
  m_close->setAccessibleName(m_i18n.t(QStringLiteral("startScreen.closeStartScreenAria")));
  // The tooltip repeats the translated accessible name, so the bare symbol gets a readable hint.
  m_close->setToolTip(m_close->accessibleName());
}

void StartScreen::applyPalette(const Palette& palette) {
  OverlayScreen::applyPalette(palette);
  // The icons are always white whatever the palette; the about button gets none and so is drawn
  // without the icon gap.
  m_new->setIcon(plusIcon(Qt::white));
  m_open->setIcon(openFolderIcon(Qt::white));
  m_presets->setIcon(clipboardIcon(Qt::white));
}

void StartScreen::setBlurred(bool blurred) {
  if (blurred) {
    auto* blur = new QGraphicsBlurEffect(m_card);
    blur->setBlurRadius(6);
    m_card->setGraphicsEffect(blur);  // also ends an entrance still running
  } else if (qobject_cast<QGraphicsBlurEffect*>(m_card->graphicsEffect())) {
    m_card->setGraphicsEffect(nullptr);
  }
}

QWidget* StartScreen::initialFocus() { return m_new; }

QWidget* StartScreen::focusScope() { return m_card; }

void StartScreen::opened() {
  // The pixmap is drawn again at the current ratio on each opening.
  m_logo->setPixmap(logoPixmap(START_LOGO_SIZE, devicePixelRatioF()));
  arrange();
  runEntrance(m_card, m_entranceMs, START_SCREEN_SLIDE_PX);
}

void StartScreen::arrange() {
  // Width as on the splash: the smaller of the maximum width and a share of the screen.
  const int cardW = int(std::min<double>(START_CARD_MAX_WIDTH, width() * START_CARD_WIDTH_SHARE));
  QWidget* content = m_scroll->widget();
  const int contentH = content->layout()->totalHeightForWidth(cardW);
  // The content's height plus 4, capped at a share of the screen's height; beyond the cap the
  // scroll area scrolls.
  const int cardH = std::min(contentH + 4, int(height() * START_CARD_HEIGHT_SHARE));
  m_card->setGeometry((width() - cardW) / 2, (height() - cardH) / 2, cardW, cardH);
  // The close button sits in the card's top end corner (top left in right-to-left languages).
  const int inset = 16;
  // 16 px from the top and end edges; in a 600 px card the button starts at x 544, or at 16 in
  // right-to-left.
  const int x = layoutDirection() == Qt::RightToLeft ? inset : cardW - inset - 40;
  m_close->setGeometry(x, inset, 40, 40);
  // Keeps the close button above the scroll area that fills the card.
  m_close->raise();
}

void StartScreen::resizeEvent(QResizeEvent* event) {
  OverlayScreen::resizeEvent(event);
  arrange();
}

void StartScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    emit dismissed();
  }
  // Every key is accepted, so no key press reaches the parent while this screen has focus.
  event->accept();
}

void StartScreen::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // The press is accepted either way; the card's geometry and the press position are both in this
  // widget's coordinates.
  if (!m_card->geometry().contains(event->position().toPoint())) emit dismissed();
}

void StartScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Covers the whole screen with an opaque fill behind the card.
  painter.fillRect(rect(), QColor("#0f0f1a"));
}

}  // namespace linewright::ui
