#pragma once
// Shared set-up of the editor tests: one application, the English catalogue, a silent diagnostic
// log (its error lines kept for checks), fake platform services and helpers to build pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QStringList>
#include <memory>

#include "document/template_document.h"
#include "ui/i18n/i18n.h"
#include "ui/platform/platform_services.h"
#include "ui/preferences/preference_store.h"
#include "ui/shell/shell.h"

namespace linewright::ui::testing {

QApplication& app();

class EditorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Files the fake services hand out; the next open dialog answers `path`.
  void offerFile(const QString& path, const QByteArray& bytes);

  static I18n* i18n;
  static PreferenceStore* store;
  std::shared_ptr<FakePlatformServices> services;
  std::unique_ptr<Shell> shell;
  QStringList loggedErrors;
};

// An encoded picture of w x h in `format` ("PNG", "JPEG").
QByteArray picture(int w, int h, const char* format, QColor colour = QColor(30, 90, 160));
document::Bytes shareBytes(const QByteArray& bytes);
// Waits (processing events) until `done` or `ms` pass; true when done.
bool waitFor(const std::function<bool()>& done, int ms = 5000);

}  // namespace linewright::ui::testing
