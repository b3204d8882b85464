// The ten catalogue files: the same keys as English in every language, every placeholder kept,
// the rows the interface relies on, and no text left empty or silently left in English.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "ui/i18n/catalogue.h"
#include "ui/i18n/languages.h"

using namespace linewright::ui;

namespace {

// The locales folder is fixed at build time by LINEWRIGHT_LOCALES_DIR.
const QString LOCALES = QStringLiteral(LINEWRIGHT_LOCALES_DIR);

// A failed load records a non-fatal failure that names the language and its error, then returns an
// empty Catalogue. The calling test keeps running and its key checks report every key as missing.
Catalogue loadOrFail(const QString& code) {
  auto loaded = Catalogue::load(code, LOCALES);
  EXPECT_TRUE(loaded.ok()) << code.toStdString() << ": " << (loaded.ok() ? "" : loaded.error());
  return loaded.ok() ? loaded.value() : Catalogue();
}

// Converts the key list to a set for the set differences below. A key listed twice collapses to
// one.
QSet<QString> keySet(const Catalogue& c) {
  const QStringList keys = c.keys();
  return {keys.begin(), keys.end()};
}

// Takes the list by value and sorts the copy, so failure messages list keys in a stable order.
std::string join(QStringList list) {
  list.sort();
  return list.join(", ").toStdString();
}

// Keys the interface looks up, by group; the English file must hold exactly these.
TEST(Catalogue, EnglishHoldsEveryKeyTheInterfaceUses) {
  // Each group and name are joined with a dot. Names that contain dots, such as "sizes.a4", give
  // nested keys like "paper.sizes.a4".
  const std::vector<std::pair<QString, QStringList>> groups = {
      {"header", {"undo", "redo", "templatePresetsHeading", "choosePreset", "saveTemplate", "saving",
                  "openTemplate", "loading", "preview", "exportPDF", "exporting", "undoTooltip",
                  "redoTooltip", "templatesTooltip", "saveTemplateTooltip", "loadTemplateTooltip",
                  "previewTooltip", "previewDesktopOnly", "exportPDFTooltip", "undoAria", "redoAria",
                  "templatesAria", "saveTemplateAria", "openTemplateAria", "previewAria", "exportPDFAria",
                  "supportWorkAria", "soundLabel", "soundOn", "soundOff", "soundOnDescription",
                  "soundOffDescription", "supportUs"}},
      {"sidebar", {"elements", "elementList", "settings", "watermark", "qrCode", "text", "image",
                   "addQRAria", "addTextAria", "addImageAria", "resizeLeft", "resizeRight"}},
      {"propertiesPanel", {"properties", "selectElement", "qrPropertiesShown", "textPropertiesShown",
                           "imagePropertiesShown", "noElementSelected"}},
      {"skipLinks", {"mainContent", "canvas"}},
      {"canvas", {"zoom", "zoomLabel", "zoomReset", "zoomResetTooltip", "canvasAria", "qrTooltip", "imageTooltip",
                  "textTooltip", "resizeQR", "resizeText", "resizeImage", "qrSelected", "textSelected",
                  "imageSelected"}},
      // A number with its unit, as each language writes it; filled in isolated (ui/i18n/bidi_text.h).
      {"units", {"percent", "pixels", "pixelDimensions", "points", "kilobytes", "millimetres"}},
      {"colorPicker", {"colorWheel", "hex", "selectColor", "selected", "colorWheelAria", "hexAria", "previewAria",
                       "invalidColorValue", "invalidHexColorFormat", "invalidHexFormat", "lowContrastNormal",
                       "lowContrastLarge", "contrastNotAAA"}},
      {"colorPicker.colors", {"black", "darkGray", "lightGray", "red", "blue", "green", "orange", "purple", "teal",
                              "brown", "white", "beige", "lightBlue", "lightGreen", "lightYellow", "lightPink",
                              "cream"}},
      {"fileDialogs", {"templateFilter", "imagesFilter"}},
      // A failed flow as the header shows it, and the advice that follows it.
      {"errors", {"failedToLoadTemplate", "failedToSaveTemplate", "failedToExportPdf", "fileDialogsUnavailable",
                  "fileAccessUnavailable", "readTemplateFile", "writeTemplateFile", "pdfTimedOut", "pdfSaveScope",
                  "pdfSaveFailed", "pdfSaveFailedAt"}},
      {"errors.advice", {"pathIllegal", "pathIllegalAction", "pathInvalid", "pathInvalidAction", "pathTooLong",
                         "pathTooLongAction", "pdfTimeout", "pdfTimeoutAction", "pdfFailed", "pdfFailedAction",
                         "fileAccess", "fileAccessAction", "fileNotFound", "fileNotFoundAction", "imageCorrupted",
                         "imageCorruptedAction", "imageTooLarge", "imageTooLargeAction", "qrTooLong", "templateInvalid",
                         "templateInvalidAction", "templateNotFound", "templateNotFoundAction", "network",
                         "networkAction", "timeout", "timeoutAction"}},
      {"presets.descriptions", {"basic", "compact", "spacious"}},
      {"recovery", {"heading", "message", "tryAgain", "tryAgainAria", "reloadPage", "reloadAria", "startupHeading",
                    "startupMessage"}},
      {"startScreen", {"briskEdition", "createNewTemplate", "openSavedTemplate", "browsePresets",
                       "aboutThisApp", "createNewTemplateAria", "openSavedTemplateAria",
                       "browsePresetsAria", "aboutThisAppAria", "closeStartScreenAria", "tagline"}},
      {"splashScreen", {"tagline"}},
      {"qrEditor", {"selectQRCode", "urlOrText", "enterUrlOrText", "size", "colorStyle", "solid",
                    "gradient", "foregroundColor", "gradientStart", "gradientEnd", "gradientDirection",
                    "backgroundColor", "errorCorrection", "shape", "logo", "uploadLogo", "removeLogo",
                    "errorCorrectionL", "errorCorrectionM", "errorCorrectionQ", "errorCorrectionH",
                    "shapeSquare", "shapeRounded", "shapeDots", "shapeCircle", "shapeDiamond",
                    "shapeSquircle", "cornerStyle", "cornerStyleSquare", "cornerStyleRounded",
                    "cornerStyleDiamond", "cornerStyleCircle", "gradientDirectionDiagonal",
                    "gradientDirectionVertical", "gradientDirectionHorizontal", "dataExceedsMaxLength",
                    "dataLength", "defaultLabel", "presetUrls", "noQRCodesAvailable", "editing",
                    "quickInsert", "dataApproachingLimitSuffix", "changeLogo", "logoSize",
                    "fileSizeExceeds", "failedToLoadLogo", "logoVectorized", "logoRaster", "logoLevelAdvice", "logoFormat",
                    "vectorizeLogo", "revertToRaster", "vectorizing", "vectorizeFailed", "vectorLogoInfo",
                    "logoTransparencyHint", "preview", "expandPreview", "collapsePreview", "expand",
                    "collapse", "generating", "enterTextToGeneratePreview", "qrCodePreview", "transparency",
                    "opaque", "transparent", "logoSizeWarningAtH", "logoSizeWarningBelowH"}},
      // The scan verdict's sentences and reasons.
      {"qrScan", {"scans", "scansWithNote", "scansOnlyLarger", "doesNotScan"}},
      {"qrScan.reason", {"seeThroughBackground", "logoTooLarge", "modulesTooSmall", "lowContrast", "styleUnreadable",
                         "coveredOnPage", "watermarkOverIt"}},
      {"presetUrls.categories", {"officialResources"}},
      {"presetUrls.labels", {"mainSite", "languageChooser", "onlineLibrary", "researchGuide", "teachings",
                             "magazines", "androidApp", "iosApp"}},
      {"presetUrls.descriptions", {"mainSite", "languageChooser", "onlineLibrary", "researchGuide",
                                   "teachings", "magazines", "androidApp", "iosApp"}},
      {"textEditor", {"textContent", "font", "fontSize", "color", "position", "x", "y", "characters",
                      "approachingLimit", "defaultLabel", "selectTextElement", "editing", "placeholder",
                      "placeholderExample", "cannotPrintOne", "cannotPrintMany"}},
      {"imageEditor", {"imageFile", "chooseImage", "chooseImageAria", "width", "height", "auto",
                       "selectImageFile", "fileSizeExceeds", "failedToReadFile", "emptyFile",
                       "failedToReadFileAsDataURL", "fileSignatureValidationFailed", "failedToReadImage",
                       "failedToLoadImage", "selectImageElement", "image", "editing", "preview", "original",
                       "size", "footerAutoResizeHelp", "imageWithSize", "imageNumberWithSize", "imageNoPicture", "imageNumberNoPicture", "errorPrefix",
                       "failedToDecodeImage", "invalidImageDimensions", "signatureNotPng", "signatureNotJpeg",
                       "signatureNotAnImage"}},
      {"watermarkEditor", {"watermarkTextLabel", "watermarkTextPlaceholder", "fontSize", "color", "opacity",
                           "angle", "enableWatermark", "defaultText"}},
      {"lineSpacingSlider", {"lineSpacing"}},
      {"linePositionControls", {"startOffsetWithValue", "endOffsetWithValue", "startOffsetDescription",
                                "endOffsetDescription"}},
      {"elementList", {"noElements", "deleteQRAria", "deleteQR", "deleteTextAria", "deleteText",
                       "deleteImageAria", "deleteImage"}},
      {"printPreview", {"printPreview", "refresh", "print", "close", "generatingPreview", "pdfPreview",
                        "refreshAria", "printAria", "closeAria", "errorWithDuration",
                        "failedToGeneratePreview", "timeoutError", "printFailed", "openingViewer", "openedInViewer",
                        "viewerFailed", "viewerFailedWithHint", "tryingInlinePrint", "inlinePrintSent",
                        "inlinePrintFailed", "popupOpened", "popupBlocked", "popupFailed", "linuxHint",
                        "printWindowTitle", "printJobName"}},
      {"messages", {"operationCompleted", "dismissSuccessAria", "dismissErrorAria", "escapeToDismiss"}},
      {"app.aboutDialog", {"title", "appName", "version", "description", "additionalInfo", "developedBy",
                           "supportPrompt", "supportLinkLabel", "playIntro", "donationDisclaimer", "closeAria"}},
      {"success", {"pdfExported", "templateLoaded", "templateSaved", "presetLoaded", "presetLoadedWithDescription"}},
      {"validation", {"fontSizeMustBeNumber", "fontSizeClamped", "positionClamped", "textExceedsMaxLength",
                      "controlCharacterRemoved", "controlCharactersRemoved", "valueMustBeNumber",
                      "valueClamped", "valueClampedTo", "opacityMustBeNumber"}},
      {"templatePreview", {"title"}},
      {"theme", {"label", "light", "dark", "auto", "lightMode", "darkMode", "followSystemSetting"}},
      {"performanceMode", {"label", "auto", "on", "off", "autoDescription", "onDescription", "offDescription"}},
      {"common", {"language", "labelValue", "labelColon"}},
      {"languageDialog", {"title"}},
      {"confirmationDialog", {"confirm", "cancel", "delete", "load", "continue", "deleteQRTitle", "deleteTextTitle",
                              "deleteImageTitle", "deleteNamedMessage", "deleteImageMessage", "qrFallbackLabel",
                              "textFallbackLabel", "loadTemplateTitle", "loadTemplateMessage", "loadPresetTitle",
                              "loadPresetMessage", "qrLengthTitle", "qrLengthItem", "qrLengthTemplateOne",
                              "qrLengthTemplateMany", "qrLengthPresetOne", "qrLengthPresetMany"}},
      {"paper", {"pageSize", "sizes.a4", "sizes.letter", "sizes.legal", "sizes.a5", "sizes.b5", "ruling", "rulings.lines",
                 "rulings.dots", "rulings.squares", "rulings.handwriting", "lineStyle", "styles.solid", "styles.dashed",
                 "styles.dotted", "lineWeight", "lineColor", "marginRule", "marginRuleDistance", "marginRuleColor"}},
      {"unsavedWork", {"closeTitle", "closeMessage", "save", "closeDiscard", "cancel", "restoreTitle",
                       "restoreMessage", "restore", "restoreDiscard"}},
  };
  QSet<QString> expected;
  for (const auto& [group, names] : groups) {
    for (const QString& name : names) expected.insert(group + "." + name);
  }
  const QSet<QString> english = keySet(loadOrFail("en"));
  // The count and the two set differences are checked separately. A name repeated in the groups
  // above shrinks the expected set but not this count, so the count still catches it.
  EXPECT_EQ(english.size(), 457);
  // Missing keys and unexpected keys are reported apart, each sorted.
  EXPECT_TRUE((expected - english).isEmpty()) << "missing: " << join((expected - english).values());
  EXPECT_TRUE((english - expected).isEmpty()) << "unexpected: " << join((english - expected).values());
}

// Every text is in every language, the QR logo texts and the screen-reader announcements too.
TEST(Catalogue, EveryLanguageHasEveryEnglishKey) {
  const QSet<QString> expected = keySet(loadOrFail("en"));
  // These five keys must exist in English; only then does the comparison below make every language
  // carry them.
  for (const char* key : {"qrEditor.vectorizeLogo", "qrEditor.logoTransparencyHint", "canvas.qrSelected",
                          "propertiesPanel.noElementSelected", "qrEditor.transparency"}) {
    EXPECT_TRUE(expected.contains(QString::fromLatin1(key))) << key;
  }
  // Every language other than English is checked in both directions: nothing missing and nothing
  // extra.
  for (const QString& code : supportedLanguages()) {
    if (code == "en") continue;
    const QSet<QString> keys = keySet(loadOrFail(code));
    EXPECT_TRUE((expected - keys).isEmpty()) << code.toStdString() << " misses " << join((expected - keys).values());
    EXPECT_TRUE((keys - expected).isEmpty()) << code.toStdString() << " has extra " << join((keys - expected).values());
  }
}

// For each English key, the translation must use the same placeholder names.
TEST(Catalogue, PlaceholdersAreKept) {
  const Catalogue english = loadOrFail("en");
  for (const QString& code : supportedLanguages()) {
    if (code == "en") continue;
    const Catalogue catalogue = loadOrFail(code);
    for (const QString& key : english.keys()) {
      QStringList want = placeholderNames(english.text(key));
      QStringList got = placeholderNames(catalogue.text(key));
      // Both lists are sorted, so a translation may reorder placeholders to suit its grammar, but
      // each name must still appear as many times.
      want.sort();
      got.sort();
      EXPECT_EQ(got, want) << code.toStdString() << " " << key.toStdString() << ": "
                           << catalogue.text(key).toStdString();
    }
  }
}

TEST(Catalogue, FixedRowsOfEveryLanguage) {
  // key -> texts for sv, es, fr, fi, pl, de, ja, ru, ar, exactly as stored.
  const std::vector<std::pair<QString, QStringList>> rows = {
      {"header.undo", {"Ångra", "Deshacer", "Annuler", "Kumoa", "Cofnij", "Rückgängig machen", "元に戻す", "Отменить", "التراجع"}},
      {"header.redo", {"Gör om", "Rehacer", "Refaire", "Tee uudelleen", "Ponów", "Wiederholen", "やり直し", "Повторить", "الإعادة"}},
      {"header.saveTemplate", {"Spara mall", "Guardar plantilla", "Enregistrer le modèle", "Tallenna malli", "Zapisz szablon", "Vorlage speichern", "テンプレートの保存", "Сохранить шаблон", "حفظ القالب"}},
      {"header.openTemplate", {"Öppna mall", "Abrir plantilla", "Ouvrir un modèle", "Avaa malli", "Otwórz szablon", "Vorlage öffnen", "テンプレートを開く", "Открыть шаблон", "فتح قالب"}},
      {"header.preview", {"Förhandsgranskning", "Vista previa", "Aperçu", "Esikatselu", "Podgląd", "Vorschau", "プレビュー", "Предварительный просмотр", "معاينة"}},
      {"header.exportPDF", {"Exportera PDF", "Exportar PDF", "Export PDF", "Vie PDF-tiedosto", "Eksportuj PDF", "PDF-Export", "PDFエクスポート", "Экспорт PDF", "تصدير ملف PDF"}},
      {"sidebar.qrCode", {"QR-kod", "Código QR", "Code QR", "QR-koodi", "Kod QR", "QR-Code", "QRコード", "QR-код", "رمز الاستجابة السريعة"}},
      {"sidebar.text", {"Text", "Texto", "Texte", "Teksti", "Tekst", "Text", "テキスト", "Текст", "النص"}},
      {"sidebar.image", {"Bild", "Imagen", "Image", "Kuva", "Obraz", "Bild", "画像", "Изображение", "الصورة"}},
      {"startScreen.createNewTemplate", {"Skapa ny mall", "Crear nueva plantilla", "Créer un nouveau modèle", "Luo uusi malli", "Utwórz nowy szablon", "Neue Vorlage erstellen", "新規テンプレート作成", "Создать новый шаблон", "إنشاء قالب جديد"}},
      {"printPreview.print", {"Skriv ut", "Imprimir", "Imprimer", "Tulosta", "Drukuj", "Drucken", "プリント", "Печать", "طباعة"}},
      {"watermarkEditor.defaultText", {"UTKAST", "BORRADOR", "BROUILLON", "LUONNOS", "SZKIC", "ENTWURF", "下書き", "ЧЕРНОВИК", "مسودة"}},
  };
  // Skipping the first entry assumes that supportedLanguages() starts with English and lists the
  // rest in the order of the rows: sv, es, fr, fi, pl, de, ja, ru, ar. Reordering that list breaks
  // the match between texts[i] and others[i].
  const QStringList others = supportedLanguages().mid(1);
  for (int i = 0; i < others.size(); ++i) {
    const Catalogue catalogue = loadOrFail(others[i]);
    for (const auto& [key, texts] : rows) {
      // The comparison is exact, so a change of spacing or capital letters in a catalogue fails
      // here.
      EXPECT_EQ(catalogue.text(key), texts[i]) << others[i].toStdString() << " " << key.toStdString();
    }
  }
  // English has no column in the rows, so its default watermark text is checked on its own.
  EXPECT_EQ(loadOrFail("en").text("watermarkEditor.defaultText"), "DRAFT");
}

// The edition's name stays the English name everywhere (the splash shows it that way), so no
// language calls it something else or makes it read like a second "Version {{version}}".
TEST(Catalogue, EditionNameIsTheSameInEveryLanguage) {
  // The loop includes English, so every catalogue must hold exactly "Brisk Edition".
  for (const QString& code : supportedLanguages()) {
    EXPECT_EQ(loadOrFail(code).text("startScreen.briskEdition").toStdString(), "Brisk Edition") << code.toStdString();
  }
}

TEST(Catalogue, MillimetreTextsUseTheLanguagesAbbreviation) {
  for (const QString& code : supportedLanguages()) {
    const Catalogue catalogue = loadOrFail(code);
    // millimetreUnit gives the abbreviation for the language. Each of the four texts that show a
    // length in millimetres must contain it.
    const QString unit = millimetreUnit(code);
    for (const char* key : {"lineSpacingSlider.lineSpacing", "validation.valueClamped", "imageEditor.size",
                            "units.millimetres"}) {
      EXPECT_TRUE(catalogue.text(key).contains(unit)) << code.toStdString() << " " << key << ": "
                                                      << catalogue.text(key).toStdString();
    }
  }
}

// Texts that may stay as in English. Everything else must be translated.
const QStringList SAME_EVERYWHERE = {
    "app.aboutDialog.appName",   // the product's name
    "startScreen.briskEdition",  // the edition's name, shown in English as on the splash
    "textEditor.x", "textEditor.y",  // the axis letters
    "paper.sizes.a4", "paper.sizes.a5", "paper.sizes.b5",  // ISO and JIS paper names
};

// Any other text equal to the English one is a text left untranslated. The lists below name the
// few that are the language's own spelling, each checked.
TEST(Catalogue, NothingEmptyAndNothingLeftInEnglishByMistake) {
  // Units written with the international symbol ("{{value}} mm", "{{value}} px", "{{value}} KB",
  // "{{value}}%"), as these languages write them too.
  const std::map<QString, QStringList> units = {
      {"sv", {"units.pixels", "units.pixelDimensions", "units.millimetres"}},
      {"es", {"units.pixels", "units.pixelDimensions", "units.kilobytes", "units.millimetres"}},
      {"fr", {"units.pixels", "units.pixelDimensions", "units.millimetres"}},
      {"fi", {"units.pixels", "units.pixelDimensions", "units.millimetres"}},
      {"pl", {"units.percent", "units.pixels", "units.pixelDimensions", "units.kilobytes", "units.millimetres"}},
      {"de", {"units.pixels", "units.pixelDimensions", "units.kilobytes", "units.millimetres"}},
      {"ja", {"units.percent", "units.points"}},
      {"ru", {"units.percent"}},
      {"ar", {"units.percent"}},
  };
  // The same word in the language itself ("Text", "Logo", "Zoom", "Orange", "Beige", "Image", "Error").
  // US paper keeps its English name where print dialogs in the language show it so (sv, fi, pl too).
  const QStringList usPaper = {"paper.sizes.letter", "paper.sizes.legal"};
  // Only the languages listed in this map are checked below. Each listed language must also have
  // an entry in units, or units.at throws std::out_of_range.
  const std::map<QString, QStringList> deliberate = {
      {"sv", {"app.aboutDialog.version", "imageEditor.auto", "imageEditor.original", "sidebar.text",
              "textEditor.defaultLabel", "canvas.zoom", "canvas.zoomLabel", "colorPicker.colors.orange",
              "colorPicker.colors.beige", "paper.sizes.letter", "paper.sizes.legal"}},
      {"es", {"qrEditor.gradientDirectionDiagonal", "qrEditor.gradientDirectionHorizontal",
              "qrEditor.gradientDirectionVertical", "textEditor.color", "watermarkEditor.color", "canvas.zoom",
              "canvas.zoomLabel", "imageEditor.errorPrefix"}},
      {"fr", {"app.aboutDialog.version", "header.exportPDF", "imageEditor.image", "sidebar.image", "qrEditor.logo",
              "qrEditor.opaque", "qrEditor.transparent", "imageEditor.imageWithSize", "imageEditor.imageNumberWithSize",
              "fileDialogs.imagesFilter", "canvas.zoom", "colorPicker.colors.orange", "colorPicker.colors.beige"}},
      {"fi", {"qrEditor.logo", "colorPicker.colors.beige", "paper.sizes.letter", "paper.sizes.legal"}},
      {"pl", {"qrEditor.gradient", "qrEditor.logo", "paper.sizes.letter", "paper.sizes.legal"}},
      {"de", {"app.aboutDialog.version", "qrEditor.gradientDirectionDiagonal", "qrEditor.logo", "sidebar.text",
              "textEditor.defaultLabel", "textEditor.position", "qrEditor.transparent", "canvas.zoom",
              "canvas.zoomLabel", "colorPicker.colors.orange", "colorPicker.colors.beige"}},
      {"ja", {}},
      {"ru", usPaper},
      {"ar", usPaper},
  };
  // English texts must be non-blank after trimming, since they are the reference for every
  // comparison below.
  const Catalogue english = loadOrFail("en");
  for (const QString& key : english.keys()) {
    EXPECT_FALSE(english.text(key).trimmed().isEmpty()) << "en " << key.toStdString();
  }
  // A text with no letter besides its placeholders has no word to translate, only the language's
  // punctuation ("{{label}}: {{value}}", French "{{label}} : {{value}}").
  static const QRegularExpression placeholder(QStringLiteral("\\{\\{[^}]*\\}\\}"));
  // Takes the text by value, removes every {{…}} placeholder, then looks for any Unicode letter.
  // "{{value}}%" has none left, so it never counts as untranslated.
  auto hasWords = [](QString text) { return text.remove(placeholder).contains(QRegularExpression(QStringLiteral("\\p{L}"))); };
  for (const auto& [code, allowed] : deliberate) {
    const Catalogue catalogue = loadOrFail(code);
    QStringList same;
    for (const QString& key : catalogue.keys()) {
      // The keys walked are the language's own. An extra key is compared against the text English
      // gives for a key it lacks.
      EXPECT_FALSE(catalogue.text(key).trimmed().isEmpty()) << code.toStdString() << " " << key.toStdString();
      // A key is flagged only when its text equals the English one, the English text has a letter,
      // and no list exempts it: SAME_EVERYWHERE, the language's deliberate list, or its unit list.
      if (catalogue.text(key) == english.text(key) && hasWords(english.text(key)) && !SAME_EVERYWHERE.contains(key) &&
          !allowed.contains(key) && !units.at(code).contains(key)) {
        same << key;
      }
    }
    // All offenders of one language are reported together, sorted, instead of failing at the
    // first.
    EXPECT_TRUE(same.isEmpty()) << code.toStdString() << " left in English: " << join(same);
  }
}

}  // namespace
