/*
 * Edits the selected text element, or a fresh unsaved draft when none is selected. Each control's
 * handler copies m_working, changes one field and passes the whole element through commit to the
 * shell. Document and selection changes come back through refresh, which reloads m_working and
 * redraws every control under m_updating. The font size is only checked while typing; it is
 * committed when the field is left, stepped or pasted into.
 */
#include "ui/editors/widgets/text_editor.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "document/text_rules.h"
#include "document/validation.h"
#include "ui/editors/image_rules.h"
#include "ui/editors/print_warning.h"
#include "ui/editors/qr_editor_rules.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/font_list.h"
#include "ui/editors/widgets/position_input.h"
#include "ui/i18n/bidi_text.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// Turns a catalogue message into display text: its params become the translation values, and the
// English text is the fallback.
QString messageText(I18n& i18n, const document::CatalogueMessage& m) {
  TextValues values;
  for (const auto& [k, v] : m.params) values.insert(q(k), q(v));
  return i18n.t(q(m.key), values, q(document::englishText(m)));
}
}  // namespace

QString positionClampedMessage(I18n& i18n, const document::PositionBounds& b) {
  // Each bound is formatted with one decimal, e.g. 12.36 shows as "12.4".
  auto one = [](double v) { return QString::number(v, 'f', 1); };
  return i18n.t(QStringLiteral("validation.positionClamped"), {{QStringLiteral("minX"), one(b.minX)},
                                                               {QStringLiteral("maxX"), one(b.maxX)},
                                                               {QStringLiteral("minY"), one(b.minY)},
                                                               {QStringLiteral("maxY"), one(b.maxY)}});
}

TextEditor::TextEditor(Shell& shell, I18n& i18n, QWidget* parent) : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("textEditor"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(2));

  m_selectorLabel = settingsLabel(this);
  m_selector = narrowComboBox(this, QStringLiteral("textSelector"));
  m_selectorLabel->setBuddy(m_selector);
  m_editing = new QLabel(this);
  m_editing->setProperty("role", QStringLiteral("note"));
  m_editing->setWordWrap(true);
  column->addWidget(m_selectorLabel);
  column->addWidget(m_selector);
  column->addWidget(m_editing);
  // activated fires only on user choice, so rebuilding the list in refresh does not reselect.
  connect(m_selector, &QComboBox::activated, this, [this](int index) { m_shell.selectText(index); });

  m_textLabel = settingsLabel(this);
  m_text = new QPlainTextEdit(this);
  m_text->setObjectName(QStringLiteral("textContent"));
  m_text->setTabChangesFocus(true);
  // Three text lines tall plus 28 px of frame and padding.
  m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 3 + 28);
  m_textLabel->setBuddy(m_text);
  m_printWarning = new QLabel(this);
  m_printWarning->setObjectName(QStringLiteral("textPrintWarning"));
  m_printWarning->setProperty("role", QStringLiteral("warningText"));
  m_printWarning->setWordWrap(true);
  m_printWarning->setVisible(false);
  m_counter = new LiveText(QStringLiteral("note"), this);
  m_counter->setObjectName(QStringLiteral("textCounter"));
  m_textMessage = new EditorMessage(QStringLiteral("validation"), this);
  m_textMessage->setObjectName(QStringLiteral("textMessage"));
  column->addWidget(m_textLabel);
  column->addWidget(m_text);
  column->addWidget(m_printWarning);
  column->addWidget(m_counter);
  column->addWidget(m_textMessage);
  // textChanged also fires on setPlainText, which is why onTextEdited checks m_updating.
  connect(m_text, &QPlainTextEdit::textChanged, this, &TextEditor::onTextEdited);
  // Watched for FocusOut in eventFilter, where the typing run ends.
  m_text->installEventFilter(this);

  m_fontLabel = settingsLabel(this);
  m_font = new FontList(this);
  m_fontLabel->setBuddy(m_font);
  column->addWidget(m_fontLabel);
  column->addWidget(m_font);
  connect(m_font, &FontList::fontChosen, this, [this](const QString& value) {
    document::TextElement next = m_working;
    next.font = value.toStdString();
    commit(next);
  });

  m_sizeLabel = settingsLabel(this);
  m_size = new NumberField(1, this);
  m_size->setObjectName(QStringLiteral("textFontSize"));
  m_sizeLabel->setBuddy(m_size);
  m_sizeMessage = new EditorMessage(QStringLiteral("validation"), this);
  m_sizeMessage->setObjectName(QStringLiteral("fontSizeMessage"));
  column->addWidget(m_sizeLabel);
  column->addWidget(m_size);
  column->addWidget(m_sizeMessage);
  // Typing only validates; the size is committed on leaving the field, on a step or on a paste.
  connect(m_size, &QLineEdit::textEdited, this, &TextEditor::onSizeTyped);
  connect(m_size, &NumberField::focusLeft, this, [this] { commitSize(m_size->text()); });
  connect(m_size, &NumberField::stepped, this, [this](double delta) {
    // Steps from the stored size, not the field text, e.g. 12 with delta 1 commits "13" even if
    // the field holds half-typed input.
    commitSize(compactNumber(m_working.font_size + delta));
  });
  // A blank paste is ignored; a non-number shows the message and leaves the field as it was; a
  // number replaces the field text and is committed at once.
  m_size->setPasteHandler([this](const QString& text) {
    if (text.trimmed().isEmpty()) return;
    if (!parseNumberEntry(text)) {
      m_sizeMessage->showMessage(m_i18n.t(QStringLiteral("validation.fontSizeMustBeNumber")), TEXT_MESSAGE_MS);
      return;
    }
    m_size->setText(text.trimmed());
    commitSize(text);
    m_size->clearFocus();
  });

  m_color = new ColorPicker(ColorKind::Text, this);
  column->addWidget(m_color);
  connect(m_color, &ColorPicker::colorChosen, this, [this](const Rgb& rgb) {
    document::TextElement next = m_working;
    next.color = toColor(rgb);
    commit(next);
  });

  m_position = new PositionInput(this);
  m_positionMessage = new EditorMessage(QStringLiteral("validation"), this);
  m_positionMessage->setObjectName(QStringLiteral("positionMessage"));
  column->addWidget(m_position);
  column->addWidget(m_positionMessage);
  column->addStretch(1);
  // clamped means PositionInput moved the entry inside the bounds, so the message names the bounds
  // the shell gives.
  connect(m_position, &PositionInput::positionChanged, this, [this](const document::Position& p, bool clamped) {
    document::TextElement next = m_working;
    next.position = p;
    if (clamped) {
      m_positionMessage->showMessage(positionClampedMessage(m_i18n, m_shell.positionBounds()), TEXT_MESSAGE_MS);
    }
    commit(next);
  });

  connect(&m_shell, &Shell::documentChanged, this, &TextEditor::refresh);
  connect(&m_shell, &Shell::selectionChanged, this, &TextEditor::refresh);
  connect(&m_i18n, &I18n::languageChanged, this, &TextEditor::retranslate);
  retranslate();
}

// Ends in refresh so the selector entries, counter and size label are rebuilt in the new language.
void TextEditor::retranslate() {
  m_selectorLabel->setText(m_i18n.t(QStringLiteral("textEditor.selectTextElement")));
  m_textLabel->setText(m_i18n.t(QStringLiteral("textEditor.textContent")));
  m_text->setAccessibleName(m_textLabel->text());
  m_text->setPlaceholderText(m_i18n.t(QStringLiteral("textEditor.placeholder"),
                                      {{QStringLiteral("example"), m_i18n.t(QStringLiteral("textEditor.placeholderExample"))}}));
  m_fontLabel->setText(m_i18n.t(QStringLiteral("textEditor.font")));
  m_font->setAccessibleName(m_fontLabel->text());
  m_color->setLabel(m_i18n.t(QStringLiteral("textEditor.color")));
  m_position->setLabel(m_i18n.t(QStringLiteral("textEditor.position")));
  refresh();
}

void TextEditor::refresh() {
  const auto& texts = m_shell.document().textElements;
  const Selection s = m_shell.selection();
  // A text selection whose index is out of range while elements exist is moved to the nearest one,
  // e.g. index 5 of 3 elements becomes 2, and the fields are left untouched.
  if (s.kind == ElementKind::Text && (s.index < 0 || s.index >= int(texts.size())) && !texts.empty()) {
    m_shell.selectText(std::clamp(s.index, 0, int(texts.size()) - 1));
    return;
  }
  const bool selected = s.kind == ElementKind::Text && s.index >= 0 && s.index < int(texts.size());
  const std::string previousId = m_working.id;
  if (selected) {
    m_working = texts[std::size_t(s.index)];
    m_fresh = false;
  } else if (!m_fresh || m_working.id.empty()) {
    m_working = document::TextElement{};
    m_working.id = document::generatePrefixedId("text");
    m_fresh = true;
  }
  // Held while the fields are filled so onTextEdited ignores the textChanged that setPlainText
  // raises.
  m_updating = true;
  // Selector, only with more than one text element.
  const bool many = texts.size() > 1;
  m_selectorLabel->setVisible(many);
  m_selector->setVisible(many);
  m_editing->setVisible(many);
  if (many) {
    // Keeps the combo box quiet while it is cleared and refilled.
    const QSignalBlocker block(m_selector);
    m_selector->clear();
    const std::string word = m_i18n.t(QStringLiteral("textEditor.defaultLabel")).toStdString();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // An empty element is listed as the translated default word with its 1-based number, e.g.
      // the third one as "<word> 3"; every name is cut to 50 characters and followed by its size
      // in points.
      const std::string name = texts[i].text.empty() ? word + " " + std::to_string(i + 1) : texts[i].text;
      m_selector->addItem(q(cutWithEllipsis(name, 50)) + QStringLiteral(" (") +
                          quantity(QStringLiteral("units.points"), compactNumber(texts[i].font_size), &m_i18n) +
                          QLatin1Char(')'));
    }
    // -1 shows no current entry while the draft is being edited.
    m_selector->setCurrentIndex(selected ? s.index : -1);
    m_selector->setAccessibleName(m_selectorLabel->text());
    const std::string current = m_working.text.empty() ? word : m_working.text;
    m_editing->setText(labelValue(m_i18n.t(QStringLiteral("textEditor.editing")), q(cutWithEllipsis(current, 50)), &m_i18n));
  }
  // Only rewritten when different, so the caret is not reset when the committed text echoes back.
  if (m_text->toPlainText() != q(m_working.text)) m_text->setPlainText(q(m_working.text));
  const std::size_t length = document::utf16Length(m_working.text);
  QString counter = m_i18n.t(QStringLiteral("textEditor.characters"),
                             {{QStringLiteral("current"), QString::number(length)},
                              {QStringLiteral("max"), QString::number(document::MAX_TEXT_LENGTH)}});
  // Counted in UTF-16 units; at 9001 and above the counter adds the approaching-limit note and
  // takes the warning role.
  const bool near = length > 9000;
  if (near) counter += QLatin1Char(' ') + m_i18n.t(QStringLiteral("textEditor.approachingLimit"));
  m_counter->setLiveText(counter);
  setRole(m_counter, near ? QStringLiteral("warningText") : QStringLiteral("note"));
  m_font->setFontValue(q(m_working.font));
  showPrintWarning();
  showSize();
  m_color->setColor(toRgb(m_working.color));
  m_position->setBounds(m_shell.positionBounds());
  m_position->setPosition(m_working.position);
  m_updating = false;
  // The focus moves only when the selection switches from one element, or from a draft, to
  // another, not on the first load when previousId is empty.
  if (selected && m_working.id != previousId && !previousId.empty()) {
    // Another element: its text field takes the focus one frame later, unless the page has it.
    QTimer::singleShot(16, this, [this] {
      const QWidget* focused = QApplication::focusWidget();
      if (m_shell.gestureRunning() || (focused && focused->objectName() == QLatin1String("pageCanvas"))) return;
      if (isVisible()) m_text->setFocus(Qt::OtherFocusReason);
    });
  }
}

void TextEditor::showPrintWarning() {
  const QString note = unprintableTextNote(m_working.font, m_working.text,
                                           [this](const QString& key, const QHash<QString, QString>& values,
                                                  const QString& english) { return m_i18n.t(key, values, english); });
  // Set only when changed, so an unchanged note is not replaced on every refresh.
  if (m_printWarning->text() != note) m_printWarning->setText(note);
  m_printWarning->setAccessibleName(note);
  m_printWarning->setVisible(!note.isEmpty());
}

void TextEditor::showSize() {
  m_sizeLabel->setText(m_i18n.t(QStringLiteral("textEditor.fontSize")) + QStringLiteral(" (") +
                       quantity(QStringLiteral("units.points"), compactNumber(m_working.font_size), &m_i18n) +
                       QLatin1Char(')'));
  m_size->setAccessibleName(m_i18n.t(QStringLiteral("textEditor.fontSize")));
  // A focused field keeps what the user is typing.
  if (!m_size->hasFocus()) m_size->setText(compactNumber(m_working.font_size));
}

void TextEditor::commit(const document::TextElement& element) {
  // m_working is updated before the shell is told, so an edit that follows before the document
  // refreshes builds on this one.
  m_working = element;
  m_fresh = false;
  m_shell.handleTextElementChange(element);
}

void TextEditor::onTextEdited() {
  if (m_updating) return;
  const std::string typed = m_text->toPlainText().toStdString();
  const document::TextRuleResult result = document::sanitizeTextElementText(typed);
  if (result.message.key.empty()) {
    m_textMessage->dismiss();
  } else {
    // The message stays for TEXT_MESSAGE_MS; a clean text dismisses any earlier one.
    m_textMessage->showMessage(messageText(m_i18n, result.message), TEXT_MESSAGE_MS);
  }
  if (result.text != typed) {
    // Put the cleaned text back, keeping the cursor where it was as far as the text allows.
    const int cursor = m_text->textCursor().position();
    m_updating = true;
    m_text->setPlainText(q(result.text));
    QTextCursor c = m_text->textCursor();
    // characterCount includes the closing paragraph separator, so count - 1 is the end: a caret at
    // 12 in a text cleaned to 10 characters lands at 10.
    c.setPosition(std::min(cursor, int(m_text->document()->characterCount()) - 1));
    m_text->setTextCursor(c);
    m_updating = false;
  }
  document::TextElement next = m_working;
  next.text = result.text;
  // The Typing scope, keyed by the element id, covers the commit so it joins the current run of
  // typing until endTyping closes it.
  const Shell::Typing typing(m_shell, QStringLiteral("text:") + q(next.id));
  commit(next);
}

bool TextEditor::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the field ends its run of typing: the next keystroke starts a new undo step.
  if (watched == m_text && event->type() == QEvent::FocusOut) m_shell.endTyping();
  return QWidget::eventFilter(watched, event);
}

void TextEditor::onSizeTyped(const QString& text) {
  // A blank field is allowed while typing; only a non-number shows the message.
  if (!text.trimmed().isEmpty() && !parseNumberEntry(text)) {
    m_sizeMessage->showMessage(m_i18n.t(QStringLiteral("validation.fontSizeMustBeNumber")), TEXT_MESSAGE_MS);
  } else {
    m_sizeMessage->dismiss();
  }
}

void TextEditor::commitSize(const QString& text) {
  const auto value = parseNumberEntry(text);
  if (!value) {
    // An unparseable entry puts the stored size back without a message.
    m_size->setText(compactNumber(m_working.font_size));
    m_sizeMessage->dismiss();
    return;
  }
  // When validateFontSize returns a different value, the field shows that value and the message
  // names it with the allowed range.
  const double held = document::validateFontSize(*value);
  m_size->setText(compactNumber(held));
  if (held != *value) {
    m_sizeMessage->showMessage(m_i18n.t(QStringLiteral("validation.fontSizeClamped"),
                                        {{QStringLiteral("value"), compactNumber(held)},
                                         {QStringLiteral("min"), compactNumber(document::MIN_TEXT_FONT_SIZE)},
                                         {QStringLiteral("max"), compactNumber(document::MAX_TEXT_FONT_SIZE)}}),
                               TEXT_MESSAGE_MS);
  }
  // An unchanged size commits nothing but still resets the label and field, e.g. "12.0" typed over
  // 12.
  if (held == m_working.font_size) {
    showSize();
    return;
  }
  document::TextElement next = m_working;
  next.font_size = held;
  commit(next);
}

void TextEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    for (EditorMessage* m : {m_textMessage, m_sizeMessage, m_positionMessage}) {
      // One message per press; an Escape with none shown goes on to QWidget so a parent can handle
      // it.
      if (m->isShown()) {
        m->dismiss();
        event->accept();
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}

// The size field stops reporting to an editor that is being destroyed (closing takes its focus).
TextEditor::~TextEditor() { m_size->disconnect(this); }

}  // namespace linewright::ui
