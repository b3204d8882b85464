/*
 * Builds the about overlay: a centred card with a header row (title and close button) above a
 * scroll area that holds the logo, name, version, optional texts, donation button, an optional
 * intro check box and credits. The constructor builds the widgets once and fills every text
 * through retranslate, which runs again on each language change and hides labels whose text is
 * blank. opened sets the logo for the current pixel ratio, sizes the card through arrange and
 * starts the entrance; arrange runs again on every resize. The close button, Escape and a press
 * outside the card emit closeRequested; the dialog never hides itself.
 */
#include "ui/startup/about_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/preferences/intro_setting.h"
#include "ui/i18n/i18n.h"
#include "ui/theme/widgets/logo.h"

namespace linewright::ui {
namespace {

// Shared setup for the card's text labels: the kind goes into the startupText property so style
// rules can tell them apart, and word wrap lets arrange's height-for-width count the wrapped
// lines.
QLabel* textLabel(const char* kind, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setProperty("startupText", QString::fromLatin1(kind));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

// Shows `text` in `label`, or hides the label when the text is empty.
void setOptional(QLabel* label, const QString& text) {
  label->setText(text);
  // Trimming first means a translation of only spaces hides the label as well, e.g. " " gives no
  // visible row.
  label->setVisible(!text.trimmed().isEmpty());
}

}  // namespace

AboutDialog::AboutDialog(I18n& i18n, std::function<void(const QString&)> openUrl, QString donationUrl, QWidget* parent)
    : OverlayScreen(parent), m_i18n(i18n), m_openUrl(std::move(openUrl)), m_donationUrl(std::move(donationUrl)) {
  setObjectName(QStringLiteral("AboutDialog"));
  m_card = new QWidget(this);
  m_card->setObjectName(QStringLiteral("aboutCard"));
  m_card->setAttribute(Qt::WA_StyledBackground);
  auto* outer = new QVBoxLayout(m_card);
  // These margins (24 on the left, 16 elsewhere) are repeated by hand in arrange's innerW and
  // headerH, so they must change together.
  outer->setContentsMargins(24, 16, 16, 16);
  outer->setSpacing(8);

  auto* header = new QHBoxLayout;
  m_title = new QLabel(m_card);
  m_title->setProperty("startupText", QStringLiteral("dialogTitle"));
  m_close = new QPushButton(QStringLiteral("×"), m_card);
  m_close->setObjectName(QStringLiteral("closeButton"));
  m_close->setCursor(Qt::PointingHandCursor);
  header->addWidget(m_title, 1);
  header->addWidget(m_close);
  outer->addLayout(header);

  m_scroll = new QScrollArea(m_card);
  // The content follows the viewport's width and never scrolls sideways, so long texts wrap and
  // grow downward instead.
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Keeping the scroll area out of the focus chain lets Tab go straight from the close button to
  // the donation button, the order set below.
  m_scroll->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(m_scroll);
  // Created without a parent; setWidget at the end hands it to the scroll area, which then owns
  // it.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 4, 8, 8);
  column->setSpacing(12);
  m_logo = new QLabel(content);
  m_logo->setAlignment(Qt::AlignCenter);
  // The fixed height reserves the logo's row before opened sets the pixmap, so the first arrange
  // already counts it.
  m_logo->setFixedHeight(ABOUT_LOGO_SIZE);
  m_name = textLabel("name", content);
  m_version = textLabel("secondary", content);
  m_description = textLabel("body", content);
  m_additional = textLabel("body", content);
  m_prompt = textLabel("body", content);
  m_donate = new QPushButton(content);
  m_donate->setObjectName(QStringLiteral("donationButton"));
  m_donate->setCursor(Qt::PointingHandCursor);
  m_credits = textLabel("small", content);
  m_disclaimer = textLabel("small", content);
  column->addWidget(m_logo);
  column->addWidget(m_name);
  column->addWidget(m_version);
  column->addSpacing(4);
  for (QLabel* label : {m_description, m_additional, m_prompt}) column->addWidget(label);
  column->addWidget(m_donate, 0, Qt::AlignHCenter);
  m_playIntro = new QCheckBox(content);
  m_playIntro->setObjectName(QStringLiteral("playIntro"));
  m_playIntro->hide();  // shown once a setting is given
  column->addWidget(m_playIntro, 0, Qt::AlignHCenter);
  column->addSpacing(4);
  column->addWidget(m_credits);
  column->addWidget(m_disclaimer);
  m_scroll->setWidget(content);

  // Closing is left to whoever listens; the dialog does not hide itself.
  connect(m_close, &QPushButton::clicked, this, &AboutDialog::closeRequested);
  connect(m_donate, &QPushButton::clicked, this, [this] {
    // Does nothing when no callback was given or the donation address is empty.
    if (m_openUrl && !m_donationUrl.isEmpty()) m_openUrl(m_donationUrl);
  });
  connect(&m_i18n, &I18n::languageChanged, this, [this] { retranslate(); });
  setTabOrder(m_close, m_donate);
  // Fills every text once here; later changes come through languageChanged.
  retranslate();
}

void AboutDialog::setIntroSetting(IntroSetting* setting) {
  m_playIntro->disconnect(this);
  if (!setting) {
    m_playIntro->hide();
    return;
  }
  // The box takes the setting's current value before it is shown. Because setChecked only emits
  // toggled on a real change, the two connections below do not feed each other in a loop.
  m_playIntro->setChecked(setting->playsIntro());
  m_playIntro->show();
  connect(m_playIntro, &QCheckBox::toggled, setting, &IntroSetting::setPlaysIntro);
  connect(setting, &IntroSetting::playsIntroChanged, m_playIntro, &QCheckBox::setChecked);
}

void AboutDialog::retranslate() {
  const QString title = m_i18n.t(QStringLiteral("app.aboutDialog.title"));
  m_title->setText(title);
  // The close button's name is built from the translated title through the "title" placeholder,
  // and its tooltip reuses that same text.
  m_close->setAccessibleName(m_i18n.t(QStringLiteral("app.aboutDialog.closeAria"), {{QStringLiteral("title"), title}}));
  m_close->setToolTip(m_close->accessibleName());
  m_card->setAccessibleName(title);
  m_name->setText(m_i18n.t(QStringLiteral("app.aboutDialog.appName")));
  m_version->setText(m_i18n.t(QStringLiteral("app.aboutDialog.version")));
  setOptional(m_description, m_i18n.t(QStringLiteral("app.aboutDialog.description")));
  setOptional(m_additional, m_i18n.t(QStringLiteral("app.aboutDialog.additionalInfo")));
  setOptional(m_prompt, m_i18n.t(QStringLiteral("app.aboutDialog.supportPrompt")));
  // One translated label serves as the donation button's text, tooltip and accessible name.
  const QString support = m_i18n.t(QStringLiteral("app.aboutDialog.supportLinkLabel"));
  m_donate->setText(support);
  m_donate->setToolTip(support);
  m_donate->setAccessibleName(support);
  m_playIntro->setText(m_i18n.t(QStringLiteral("app.aboutDialog.playIntro")));
  setOptional(m_credits, m_i18n.t(QStringLiteral("app.aboutDialog.developedBy")));
  setOptional(m_disclaimer, m_i18n.t(QStringLiteral("app.aboutDialog.donationDisclaimer")));
}

QWidget* AboutDialog::initialFocus() { return m_close; }

QWidget* AboutDialog::focusScope() { return m_card; }

void AboutDialog::opened() {
  // The logo is drawn at open time for the screen's current device pixel ratio, so it is sharp on
  // high-density screens.
  m_logo->setPixmap(logoPixmap(ABOUT_LOGO_SIZE, devicePixelRatioF()));
  arrange();
  runEntrance(m_card, m_entranceMs);
}

void AboutDialog::arrange() {
  // The card takes 90 % of the overlay's width, capped at 500: an overlay 400 wide gives 360, one
  // 1000 wide gives 500.
  const int cardW = int(std::min<double>(ABOUT_MAX_WIDTH, width() * ABOUT_WIDTH_SHARE));
  QWidget* content = m_scroll->widget();
  const int innerW = cardW - 24 - 16;
  // Asks the content layout for its height at the card's inner width, which includes wrapped label
  // lines and the column's own margins.
  const int contentH = content->layout()->totalHeightForWidth(innerW);
  // Top margin 16, a 40-pixel header row, spacing 8 and bottom margin 16.
  const int headerH = 16 + 40 + 8 + 16;
  // A few pixels of slack keep rounding from bringing up a scroll bar for nothing.
  const int cardH = std::min(contentH + headerH + 4, int(height() * 0.9));
  // For example an overlay of 1000 × 600 with content 700 high gives cardH = min(784, 540) = 540,
  // placed at (250, 30); the scroll area then scrolls the rest.
  m_card->setGeometry((width() - cardW) / 2, (height() - cardH) / 2, cardW, cardH);
}

void AboutDialog::resizeEvent(QResizeEvent* event) {
  // The base class handles the resize first, then the card is fitted to the new size.
  OverlayScreen::resizeEvent(event);
  arrange();
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
  // Every key is accepted, so none reach the widgets below; only Escape has an effect.
  if (event->key() == Qt::Key_Escape) emit closeRequested();
  event->accept();
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // The card's geometry is in this widget's coordinates, as is the press position. Presses on the
  // card's background propagate up to here but fall inside that rectangle, so they do not close
  // the dialog.
  if (!m_card->geometry().contains(event->position().toPoint())) emit closeRequested();
}

void AboutDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Dims everything below with black at 75 % opacity.
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.75)));
}

}  // namespace linewright::ui
