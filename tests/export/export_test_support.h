#pragma once
// Shared pieces of the export and document-flow tests: the application object, a scriptable
// engine (answers at once from the real engine, later on the test's word, or with a failure),
// fake platform services, and small documents.

#include <QApplication>
#include <QPromise>
#include <QTest>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "document/template_document.h"
#include "src/commands/command_router.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/i18n/i18n.h"
#include "ui/platform/platform_services.h"
#include "ui/preferences/preference_store.h"
#include "ui/shell/engine_bridge.h"
#include "ui/shell/engine_answer.h"

namespace linewright::testing {

namespace doc = linewright::document;
using engine::CommandResult;

inline QApplication& app() {
  static int argc = 1;
  static char name[] = "test_export";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

// The English catalogue, once.
inline ui::I18n& englishI18n() {
  static ui::MemoryPreferenceStore* store = new ui::MemoryPreferenceStore;
  static ui::I18n* i18n = [] {
    auto* made = new ui::I18n(*store);
    made->initI18n({"en"});
    ui::setI18n(made);
    return made;
  }();
  return *i18n;
}

// Stands in for the engine. generate_pdf calls are recorded; by default they are passed to the
// real engine, `hold` keeps them pending until the test answers them.
class ScriptedEngine {
 public:
  struct Call {
    std::string command;
    nlohmann::json args;
    std::shared_ptr<QPromise<CommandResult>> promise;  // set while held
  };

  ScriptedEngine() {
    ui::setEngineInvokerForTesting([this](const std::string& command, const nlohmann::json& args) {
      Call call{command, args, nullptr};
      if (command == "generate_pdf" && hold) {
        call.promise = std::make_shared<QPromise<CommandResult>>();
        call.promise->start();
        auto future = call.promise->future();
        calls.push_back(std::move(call));
        return future;
      }
      calls.push_back(call);
      if (command == "generate_pdf" && failWith) return QtFuture::makeReadyFuture(CommandResult(fail(*failWith)));
      return ui::toQFuture(engine::engineRouter().invoke(command, args), command);
    });
  }
  ~ScriptedEngine() {
    for (auto& c : calls) {
      if (c.promise) answer(c, fail("test over"));
    }
    ui::setEngineInvokerForTesting(nullptr);
  }

  // Answers a held call with the real engine's result.
  void release(std::size_t index) {
    Call& c = calls.at(index);
    answer(c, engine::engineRouter().invokeAndWait(c.command, c.args));
  }
  static void answer(Call& c, CommandResult result) {
    if (!c.promise) return;
    c.promise->addResult(std::move(result));
    c.promise->finish();
    c.promise.reset();
  }
  std::vector<const Call*> callsOf(const std::string& command) const {
    std::vector<const Call*> out;
    for (const auto& c : calls) {
      if (c.command == command) out.push_back(&c);
    }
    return out;
  }

  bool hold = false;
  std::optional<std::string> failWith;
  std::deque<Call> calls;
};

// Installs fake platform services for the scope of a test.
struct FakeServices {
  FakeServices() : services(std::make_shared<ui::FakePlatformServices>()) { ui::setPlatformServices(services); }
  ~FakeServices() { ui::setPlatformServices(nullptr); }
  ui::FakePlatformServices* operator->() const { return services.get(); }
  std::shared_ptr<ui::FakePlatformServices> services;
};

// Collects the diagnostic log's lines for the scope of a test.
struct LogCapture {
  LogCapture() {
    ui::DiagnosticLogger::instance().setSink(
        [this](bool, const QString& line, const ui::DiagnosticRecord&) { lines << line; });
  }
  ~LogCapture() { ui::DiagnosticLogger::instance().setSink(nullptr); }
  bool contains(const QString& text) const {
    for (const QString& l : lines) {
      if (l.contains(text)) return true;
    }
    return false;
  }
  QStringList lines;
};

inline doc::QRCodeElement qrCode(const std::string& data, const std::string& level = "M") {
  doc::QRCodeElement q;
  q.id = doc::generateElementId();
  q.options.data = data;
  q.options.error_correction = *linewright::engine::qrLevelFromName(level);
  q.position = {10, 10};
  return q;
}

inline doc::TextElement textElement(const std::string& text) {
  doc::TextElement t;
  t.id = doc::generateElementId();
  t.text = text;
  t.position = {10, 20};
  return t;
}

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
  return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace linewright::testing
