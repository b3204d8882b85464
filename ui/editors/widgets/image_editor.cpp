/*
 * Edits one image element of the document through a working copy. refresh loads the selected
 * image, or a new blank one, from the shell; each edit builds a changed copy and passes it to
 * commit, which hands it to the shell. A chosen file must pass size and content checks in turn
 * before its bytes enter the element. Its preview is decoded on a worker thread, and a generation
 * counter drops any result whose choice or image has since been replaced. Width and height are
 * clamped to the page, and position edits report clamping in their own message.
 */
#include "ui/editors/widgets/image_editor.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "src/geometry/print_geometry.h"
#include "ui/canvas/canvas_geometry.h"
#include <cmath>

#include "document/validation.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/editors/image_rules.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/position_input.h"
#include "ui/editors/widgets/text_editor.h"
#include "ui/editors/widgets/wrapping_button.h"
#include "ui/i18n/bidi_text.h"
#include "ui/i18n/i18n.h"
#include "ui/platform/platform_services.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

// The height the page prints the picture at, mm: set, or from the picture's own proportions and
// size when a side is unset (read from the file's header); 50 mm until a picture is known.
double printedHeightMm(const document::ImageElement& e, double contentWidthMm) {
  // With both sides set, the height is taken as it stands and no file is read.
  if (e.width && e.height) return *e.height;
  QSize natural;
  if (e.hasImage()) {
    // fromRawData wraps the element's bytes without copying them, and QImageReader::size() reads
    // only the header without decoding the picture.
    QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(e.image_data->data()),
                                             qsizetype(e.image_data->size()));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    natural = QImageReader(&buffer).size();
  }
  // If the header is unreadable or there is no picture, this returns the set height if there is
  // one, else the default.
  if (!natural.isValid() || natural.isEmpty()) return e.height.value_or(DEFAULT_IMAGE_PREVIEW_MM);
  // With one side or neither set, imageElementSize derives the height from the natural size in mm,
  // the set sides and the content width.
  return geometry::imageElementSize(geometry::naturalMm(std::uint32_t(natural.width())),
                                    geometry::naturalMm(std::uint32_t(natural.height())), e.width, e.height,
                                    float(contentWidthMm))
      .height;
}

}  // namespace

namespace {

// The picture's data size in KB, rounded, as an isolated quantity ("15 KB").
QString kilobyteText(const document::ImageElement& e, const I18n& i18n) {
  // No data counts as 0 bytes. Bytes are divided by 1024 and rounded half away from zero, so 15
  // 360 bytes give 15 and 1 536 give 2.
  const double bytes = e.image_data ? double(e.image_data->size()) : 0.0;
  return quantity(QStringLiteral("units.kilobytes"), QString::number(std::lround(bytes / 1024.0)), &i18n);
}

struct Decoded {
  QImage image;
  bool readable = true;
};

}  // namespace

ImageEditor::ImageEditor(Shell& shell, I18n& i18n, QWidget* parent) : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("imageEditor"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(2));

  m_selectorLabel = settingsLabel(this);
  m_selector = narrowComboBox(this, QStringLiteral("imageSelector"));
  m_selectorLabel->setBuddy(m_selector);
  m_editing = new QLabel(this);
  m_editing->setProperty("role", QStringLiteral("note"));
  column->addWidget(m_selectorLabel);
  column->addWidget(m_selector);
  column->addWidget(m_editing);
  connect(m_selector, &QComboBox::activated, this, [this](int index) { m_shell.selectImage(index); });

  m_banner = new EditorMessage(QStringLiteral("banner"), this);
  m_banner->setObjectName(QStringLiteral("imageBanner"));
  column->addWidget(m_banner);

  m_fileLabel = settingsLabel(this);
  auto* fileRow = new QVBoxLayout();
  m_choose = new WrappingPushButton(this);
  m_choose->setObjectName(QStringLiteral("chooseImage"));
  m_choose->setProperty("role", QStringLiteral("paletteButton"));
  m_fileSize = new QLabel(this);
  m_fileSize->setProperty("role", QStringLiteral("note"));
  setWrappingSizePolicy(m_choose, QSizePolicy::Ignored);
  fileRow->addWidget(m_choose);
  fileRow->addWidget(m_fileSize);
  column->addWidget(m_fileLabel);
  column->addLayout(fileRow);
  connect(m_choose, &QPushButton::clicked, this, &ImageEditor::openDialog);

  m_previewTitle = settingsLabel(this);
  m_preview = new QLabel(this);
  m_preview->setObjectName(QStringLiteral("imagePreview"));
  m_preview->setAlignment(Qt::AlignCenter);
  m_original = new QLabel(this);
  m_original->setObjectName(QStringLiteral("imageOriginal"));
  m_original->setProperty("role", QStringLiteral("note"));
  column->addWidget(m_previewTitle);
  column->addWidget(m_preview);
  column->addWidget(m_original);
  m_previewTitle->hide();
  m_preview->hide();
  m_original->hide();

  m_sizeLabel = settingsLabel(this);
  column->addWidget(m_sizeLabel);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(measures::spacing(1));
  // Each size takes two grid rows. Caption, field and unit sit on row 2·row, and the message spans
  // all three columns on the row below, so width uses rows 0–1 and height rows 2–3.
  auto addField = [&](int row, QLabel*& caption, NumberField*& field, EditorMessage*& message, const QString& name) {
    caption = new QLabel(this);
    field = new NumberField(1, this);
    field->setObjectName(name);
    caption->setBuddy(field);
    message = new EditorMessage(QStringLiteral("validation"), this);
    message->setObjectName(name + QStringLiteral("Message"));
    grid->addWidget(caption, row * 2, 0);
    grid->addWidget(field, row * 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), row * 2, 2);
    grid->addWidget(message, row * 2 + 1, 0, 1, 3);
  };
  addField(0, m_widthCaption, m_width, m_widthMessage, QStringLiteral("imageWidth"));
  addField(1, m_heightCaption, m_height, m_heightMessage, QStringLiteral("imageHeight"));
  grid->setColumnStretch(1, 1);
  column->addLayout(grid);
  m_help = new QLabel(this);
  m_help->setProperty("role", QStringLiteral("note"));
  m_help->setWordWrap(true);
  column->addWidget(m_help);
  for (const bool isWidth : {true, false}) {
    NumberField* field = isWidth ? m_width : m_height;
    // Digits and one decimal point only: the field takes numbers and nothing else.
    connect(field, &QLineEdit::textEdited, this, [this, isWidth](const QString& text) { applySize(isWidth, text); });
    // A step parses the current text, counting empty as 0, adds the delta and floors the result at
    // 0. With "12.5" a delta of -1 gives 11.5, and an empty field stepped down shows 0. The new
    // text then goes through applySize like a typed one.
    connect(field, &NumberField::stepped, this, [this, field, isWidth](double delta) {
      const auto v = parseNumberEntry(field->text());
      field->setText(compactNumber(std::max(0.0, v.value_or(0) + delta)));
      applySize(isWidth, field->text());
    });
    // A paste goes to pasteSize and replaces the field's whole text instead of being inserted at
    // the cursor.
    field->setPasteHandler([this, isWidth](const QString& text) { pasteSize(isWidth, text); });
  }

  m_position = new PositionInput(this);
  m_positionMessage = new EditorMessage(QStringLiteral("validation"), this);
  m_positionMessage->setObjectName(QStringLiteral("imagePositionMessage"));
  column->addWidget(m_position);
  column->addWidget(m_positionMessage);
  column->addStretch(1);
  // The position PositionInput passes is committed either way; the clamped flag only adds the
  // explaining message.
  connect(m_position, &PositionInput::positionChanged, this, [this](const document::Position& p, bool clamped) {
    document::ImageElement next = m_working;
    next.position = p;
    if (clamped) {
      m_positionMessage->showMessage(positionClampedMessage(m_i18n, m_shell.positionBounds()), FIELD_MESSAGE_MS);
    }
    commit(next);
  });

  // Every document or selection change reloads the fields. retranslate also ends in refresh, so
  // the selector entries and sizes are rebuilt in the new language.
  connect(&m_shell, &Shell::documentChanged, this, &ImageEditor::refresh);
  connect(&m_shell, &Shell::selectionChanged, this, &ImageEditor::refresh);
  connect(&m_i18n, &I18n::languageChanged, this, &ImageEditor::retranslate);
  retranslate();
}

void ImageEditor::retranslate() {
  m_selectorLabel->setText(m_i18n.t(QStringLiteral("imageEditor.selectImageElement")));
  m_fileLabel->setText(m_i18n.t(QStringLiteral("imageEditor.imageFile")));
  m_choose->setText(m_i18n.t(QStringLiteral("imageEditor.chooseImage")));
  m_choose->setAccessibleName(m_i18n.t(QStringLiteral("imageEditor.chooseImageAria")));
  m_previewTitle->setText(m_i18n.t(QStringLiteral("imageEditor.preview")));
  m_sizeLabel->setText(m_i18n.t(QStringLiteral("imageEditor.size")));
  m_widthCaption->setText(labelColon(m_i18n.t(QStringLiteral("imageEditor.width")), &m_i18n));
  m_heightCaption->setText(labelColon(m_i18n.t(QStringLiteral("imageEditor.height")), &m_i18n));
  m_width->setAccessibleName(m_i18n.t(QStringLiteral("imageEditor.width")));
  m_height->setAccessibleName(m_i18n.t(QStringLiteral("imageEditor.height")));
  m_width->setPlaceholderText(m_i18n.t(QStringLiteral("imageEditor.auto")));
  m_height->setPlaceholderText(m_i18n.t(QStringLiteral("imageEditor.auto")));
  m_help->setText(m_i18n.t(QStringLiteral("imageEditor.footerAutoResizeHelp")));
  m_position->setLabel(m_i18n.t(QStringLiteral("textEditor.position")));
  refresh();
}

void ImageEditor::refresh() {
  const auto& images = m_shell.document().imageElements;
  const Selection s = m_shell.selection();
  // An image is edited only when the selection is an image whose index lies within the document's
  // list; otherwise the editor holds an element not yet in the document.
  const bool selected = s.kind == ElementKind::Image && s.index >= 0 && s.index < int(images.size());
  const std::string previousId = m_working.id;
  if (selected) {
    m_working = images[std::size_t(s.index)];
    m_fresh = false;
  } else if (!m_fresh || m_working.id.empty()) {
    m_working = document::ImageElement{};
    m_working.id = document::generatePrefixedId("image");
    m_fresh = true;
  }
  // Only a change from one non-empty id to another resets the preview. Raising the generation
  // makes any decode still running discard its result.
  if (m_working.id != previousId && !previousId.empty()) {
    // Another image: the last file choice and its preview belong to the one before.
    ++m_decodeGeneration;
    m_decoding = false;
    m_previewTitle->hide();
    m_preview->hide();
    m_original->hide();
    if (selected) {
      // The width field takes focus 16 ms later, from the event loop. This happens only if no
      // gesture runs, the canvas does not hold focus and the editor is visible, so a selection
      // made on the canvas leaves the keyboard there.
      QTimer::singleShot(16, this, [this] {
        const QWidget* focused = QApplication::focusWidget();
        if (m_shell.gestureRunning() || (focused && focused->objectName() == QLatin1String("pageCanvas"))) return;
        if (isVisible()) m_width->setFocus(Qt::OtherFocusReason);
      });
    }
  }
  const bool many = images.size() > 1;
  m_selectorLabel->setVisible(many);
  m_selector->setVisible(many);
  m_editing->setVisible(many);
  if (many) {
    // Signals are blocked while the list is rebuilt. Index -1 leaves no entry shown while the
    // editor holds an unsaved element.
    const QSignalBlocker block(m_selector);
    m_selector->clear();
    for (std::size_t i = 0; i < images.size(); ++i) {
      const QString n = QString::number(i + 1);
      m_selector->addItem(images[i].hasImage()
                              ? m_i18n.t(QStringLiteral("imageEditor.imageNumberWithSize"),
                                         {{QStringLiteral("n"), n}, {QStringLiteral("size"), kilobyteText(images[i], m_i18n)}})
                              : m_i18n.t(QStringLiteral("imageEditor.imageNumberNoPicture"), {{QStringLiteral("n"), n}}));
    }
    m_selector->setCurrentIndex(selected ? s.index : -1);
    m_selector->setAccessibleName(m_selectorLabel->text());
    m_editing->setText(labelValue(m_i18n.t(QStringLiteral("imageEditor.editing")),
                                  m_working.hasImage()
                                      ? m_i18n.t(QStringLiteral("imageEditor.imageWithSize"),
                                                 {{QStringLiteral("size"), kilobyteText(m_working, m_i18n)}})
                                      : m_i18n.t(QStringLiteral("imageEditor.imageNoPicture")),
                                  &m_i18n));
  }
  m_fileSize->setText(m_working.hasImage() ? kilobyteText(m_working, m_i18n) : QString());
  // A focused field is skipped, so a refresh caused by its own edit does not rewrite the text
  // being typed. An unset side shows empty text, which displays the placeholder.
  auto show = [](NumberField* field, const std::optional<double>& v) {
    if (field->hasFocus()) return;  // the text being typed stays as typed
    field->setText(v ? compactNumber(*v) : QString());
  };
  show(m_width, m_working.width);
  show(m_height, m_working.height);
  m_position->setBounds(m_shell.positionBounds());
  m_position->setElementHeight(printedHeightMm(m_working, m_shell.positionBounds().maxX));
  m_position->setPosition(m_working.position);
}

// m_working is updated before the shell hears of the change, so a refresh it sets off sees this
// element as current. Once committed, the element is no longer fresh, so a refresh with no
// selection starts a new blank one.
void ImageEditor::commit(const document::ImageElement& element) {
  m_working = element;
  m_fresh = false;
  m_shell.handleImageElementChange(element);
}

void ImageEditor::applySize(bool isWidth, const QString& text) {
  const engine::PageDimensions page = pageOf(m_shell.document().settings);
  const double max = isWidth ? page.width : page.height;
  EditorMessage* message = isWidth ? m_widthMessage : m_heightMessage;
  const SizeFieldResult r = imageSizeField(text, max);
  if (r.notANumber) {
    // Typed characters that make no number change nothing; the field keeps the last value.
    NumberField* field = isWidth ? m_width : m_height;
    const auto& v = isWidth ? m_working.width : m_working.height;
    field->setText(v ? compactNumber(*v) : QString());
    return;
  }
  // On a clamp, the message names the limit and the value kept, and the field is overwritten with
  // that value. Any other valid entry dismisses an earlier message.
  if (r.clamped) {
    message->showMessage(m_i18n.t(QStringLiteral("validation.valueClamped"),
                                  {{QStringLiteral("max"), compactNumber(max)},
                                   {QStringLiteral("clamped"), compactNumber(*r.value)}}),
                         FIELD_MESSAGE_MS);
    (isWidth ? m_width : m_height)->setText(compactNumber(*r.value));
  } else {
    message->dismiss();
  }
  document::ImageElement next = m_working;
  (isWidth ? next.width : next.height) = r.value;
  // Nothing is committed when neither side changed, so retyping the same value, or a step that
  // stays at 0, does not reach the shell.
  if (next.width == m_working.width && next.height == m_working.height) return;
  commit(next);
}

void ImageEditor::pasteSize(bool isWidth, const QString& text) {
  // A blank paste is ignored. A paste that parses as no number leaves the field as it was and
  // shows the message.
  if (text.trimmed().isEmpty()) return;
  if (!parseNumberEntry(text)) {
    (isWidth ? m_widthMessage : m_heightMessage)
        ->showMessage(m_i18n.t(QStringLiteral("validation.valueMustBeNumber")), FIELD_MESSAGE_MS);
    return;
  }
  (isWidth ? m_width : m_height)->setText(text.trimmed());
  applySize(isWidth, text);
}

void ImageEditor::openDialog() {
  PlatformServices* services = platformServices();
  if (!services) return;
  const QStringList chosen = services->openFileDialog(m_i18n.t(QStringLiteral("imageEditor.chooseImage")),
                                                      FileFilter{m_i18n.t(QStringLiteral("fileDialogs.imagesFilter")), {QStringLiteral("png"),
                                                                 QStringLiteral("jpg"), QStringLiteral("jpeg")}},
                                                      false);
  if (chosen.isEmpty()) return;  // no file chosen: nothing happens
  chooseFile(chosen.first());
}

void ImageEditor::showProblem(const ImageFileProblem& p) {
  // A problem without a key is shown as its own text; with a key, that text serves as the
  // translation's fallback.
  QString text = p.key.isEmpty() ? p.text : m_i18n.t(p.key, p.values, p.text);
  if (p.prefixError) text = m_i18n.t(QStringLiteral("imageEditor.errorPrefix"), {{QStringLiteral("message"), text}});
  m_banner->showMessage(text, IMAGE_BANNER_MS);
  logError(QStringLiteral("Image file rejected: ") + text);
}

// Raising the generation drops a decode still running, and the preview of an earlier choice is
// hidden. The element itself is left unchanged.
void ImageEditor::clearChoice() {
  ++m_decodeGeneration;
  m_decoding = false;
  m_previewTitle->hide();
  m_preview->hide();
  m_original->hide();
}

void ImageEditor::chooseFile(const QString& path) {
  PlatformServices* services = platformServices();
  if (path.isEmpty() || !services) return;
  const QString type = mediaTypeForFileName(path);
  const QFileInfo info(path);
  // Checks run in this order, and the first problem stops the choice: type and size on disk, then
  // reading, then size of the bytes read, then their content. A missing file is checked with size
  // 0, and each failure shows the problem and clears the earlier preview.
  if (auto problem = checkImageFileBeforeRead(type, info.exists() ? info.size() : 0)) {
    showProblem(*problem);
    clearChoice();
    return;
  }
  const auto read = services->readFile(path);
  if (!read.ok()) {
    showProblem(readFailure(QString::fromStdString(read.error())));
    clearChoice();
    return;
  }
  const QByteArray bytes = read.value();
  // The size again from the bytes themselves (a file that grew, or one without a size on disk).
  if (auto problem = checkImageFileBeforeRead(type, bytes.size())) {
    showProblem(*problem);
    clearChoice();
    return;
  }
  if (auto problem = checkImageFileBytes(bytes, type)) {
    showProblem(*problem);
    clearChoice();
    return;
  }
  m_banner->dismiss();
  // The bytes are taken at once; the preview decodes beside them and never holds them back.
  document::ImageElement next = m_working;
  // The element gets its own copy of the bytes, shared read-only through the pointer.
  next.image_data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  // This is this choice's generation; the decode result is applied only if it is still the latest
  // when it arrives.
  const int generation = ++m_decodeGeneration;
  m_decoding = true;
  m_previewTitle->show();
  m_preview->clear();
  m_preview->show();
  m_original->hide();
  // The preview is at most the editor's width, never under 120 px, by 200 px.
  const int panelWidth = std::max(120, width());
  // Decoding runs on the thread pool. The continuation, given this as its context, runs on the
  // editor's thread.
  QtConcurrent::run([bytes] {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    Decoded d;
    d.image = reader.read();
    return d;
  }).then(this, [this, generation, panelWidth](const Decoded& d) {
    if (generation != m_decodeGeneration) return;  // another choice or another image since
    m_decoding = false;
    if (d.image.isNull()) {
      m_banner->showMessage(m_i18n.t(QStringLiteral("imageEditor.failedToDecodeImage")), IMAGE_BANNER_MS);
      logError(QStringLiteral("Failed to decode image file for the preview"));
      m_previewTitle->hide();
      m_preview->hide();
      return;
    }
    // The picture is scaled to fit panelWidth by 200 keeping its proportions: 1200×800 in a 300 px
    // panel gives 300×200, and 2000×500 gives 300×75.
    const QImage shown = d.image.scaled(QSize(panelWidth, 200), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_preview->setPixmap(QPixmap::fromImage(shown));
    m_preview->setAccessibleName(m_i18n.t(QStringLiteral("imageEditor.preview")));
    if (d.image.width() <= 0 || d.image.height() <= 0) {
      m_banner->showMessage(m_i18n.t(QStringLiteral("imageEditor.invalidImageDimensions")), IMAGE_BANNER_MS);
      return;
    }
    m_original->setText(labelValue(m_i18n.t(QStringLiteral("imageEditor.original")),
                                   isolate(m_i18n.t(QStringLiteral("units.pixelDimensions"),
                                                    {{QStringLiteral("width"), QString::number(d.image.width())},
                                                     {QStringLiteral("height"), QString::number(d.image.height())}})),
                                   &m_i18n));
    m_original->show();
  });
  // The element is committed at once with the new bytes. The decode only affects the preview, so a
  // failed decode does not undo the commit.
  commit(next);
}

}  // namespace linewright::ui
