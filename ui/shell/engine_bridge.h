#pragma once
// The engine's commands seen from the interface: one entry point that counts calls and can be
// replaced in tests, and the interface's own QR calls built on it. Answers complete on a worker
// thread; attach continuations with a context object to get them on the interface thread.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "document/qr_options.h"
#include "document/template_document.h"
#include "src/commands/command_future.h"
#include "src/core/result.h"

namespace linewright::engine {
// An engine command's answer, as the command router gives it (src/commands/command_router.h).
using CommandResult = Result<nlohmann::json>;
}  // namespace linewright::engine

namespace linewright::ui {

using EngineInvoker =
    std::function<QFuture<engine::CommandResult>(const std::string& command, const nlohmann::json& args)>;

// Calls an engine command by name (the in-process router unless a test replaced it).
QFuture<engine::CommandResult> invokeEngine(const std::string& command, nlohmann::json args);
// Replaces the engine for tests; an empty function restores the real one.
void setEngineInvokerForTesting(EngineInvoker invoker);
// Calls of `command` since start or the last reset.
int engineCallCount(const std::string& command);
void resetEngineCallCounts();

// The `options` argument of generate_qr_code: fields left out when unset, the logo ratio held
// to its level's range, the vector form of the logo only when `includeVectorLogo`.
nlohmann::json qrCommandOptions(const document::QRCodeOptions& options, bool includeVectorLogo);

// Checks a code's data before any engine call: "QR code data cannot be empty" or the length error.
Status checkQrData(const std::string& data, document::QrLevel level);

// The editor's QR call, for the code its options make (mapQROptionsToQRCodeOptions): PNG bytes or
// the error text.
QFuture<Result<QByteArray>> generateQRCode(const document::QROptions& options);
// A QR preview for the canvas: the decoded picture and, when a display size was asked for, a copy
// already scaled to it (both made off the interface thread).
struct QrPreviewPicture {
  QImage image;
  QImage scaled;  // null when no size was asked for
};
// The canvas's QR call for a code of the document: the picture or the error text. The raster
// logo is sent, never its vector form; the picture comes at the pixel count the page prints the code
// from (four times `size`), only its colour kept. `displaySize` (px, may be empty): also scale it to that.
QFuture<Result<QrPreviewPicture>> renderQrPreview(const document::QRCodeOptions& options, QSize displaySize = {});
// vectorize_logo: the SVG text or the error text.
QFuture<Result<std::string>> vectorizeLogo(const document::Bytes& logo);

}  // namespace linewright::ui
