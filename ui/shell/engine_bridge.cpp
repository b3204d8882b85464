/*
 * Sends every engine command through one mutex-guarded entry point that counts calls per command
 * name and can be swapped for a test function, and turns the engine's CommandFuture into a QFuture
 * by finishing a shared QPromise from the engine's completion callback. The QR helpers build the
 * generate_qr_code argument object from document options, reject bad data before any engine call,
 * and attach continuations that unwrap the JSON answer into PNG bytes, a decoded preview picture
 * or SVG text. The continuations are given no context object, so they run on the thread that
 * finishes the answer, or at once if it has already finished.
 */
#include "ui/shell/engine_bridge.h"

#include "src/commands/command_router.h"
#include "src/core/text.h"
#include "src/qr/styled_qr_renderer.h"
#include "ui/shell/engine_answer.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <cmath>
#include <map>
#include <memory>
#include <new>

#include "document/validation.h"

namespace linewright::ui {

namespace {

// Shared state of the entry point; every field is read and written only under `mutex`.
struct Bridge {
  QMutex mutex;
  EngineInvoker invoker;
  std::map<std::string, int> counts;
};
// A function-local static, so it is built on first use and its construction is thread-safe under
// C++11 rules.
Bridge& bridge() {
  static Bridge b;
  return b;
}

// A number as a script would send it: whole values as integers (the engine reads sizes and
// colour channels as integers and refuses 160.0), others as they are.
nlohmann::json numberJson(double v) {
  // The limit is 2^53; doubles in that range hold whole numbers exactly. Examples: 160.0 becomes
  // the unsigned 160, -3.0 the signed -3, 160.5 and NaN stay doubles. A negative zero passes `v >=
  // 0` and becomes 0.
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 9007199254740992.0) {
    if (v >= 0) return std::uint64_t(v);  // what a JSON parser gives for a plain 160
    return std::int64_t(v);
  }
  return v;
}

nlohmann::json colorJson(const document::Color& c) {
  return nlohmann::json::array({numberJson(c[0]), numberJson(c[1]), numberJson(c[2])});
}

// Gives an empty array when the answer is not JSON binary. Callers check r.ok() first, because the
// value is dereferenced here.
QByteArray bytesOf(const engine::CommandResult& result) {
  if (!result->is_binary()) return {};
  const auto& bin = result->get_binary();
  return QByteArray(reinterpret_cast<const char*>(bin.data()), qsizetype(bin.size()));
}

}  // namespace

// The count is raised even when a test invoker answers. The invoker is copied under the lock and
// called after it is released, so a test invoker may call engineCallCount or replace itself
// without deadlocking on the non-recursive mutex.
QFuture<engine::CommandResult> invokeEngine(const std::string& command, nlohmann::json args) {
  EngineInvoker invoker;
  {
    QMutexLocker lock(&bridge().mutex);
    ++bridge().counts[command];
    invoker = bridge().invoker;
  }
  if (invoker) return invoker(command, args);
  return toQFuture(engine::engineRouter().invoke(command, args), command);
}

QFuture<engine::CommandResult> toQFuture(engine::CommandFuture answer, const std::string& command) {
  using engine::CommandResult;
  try {
    // Shared ownership lets the callback keep the promise alive after this function has returned
    // its future; start() must come before any result is added.
    auto promise = std::make_shared<QPromise<CommandResult>>();
    promise->start();
    QFuture<CommandResult> future = promise->future();
    answer.onFinished([promise, command](const engine::CommandFuture& finished) {
      // Runs on the engine's thread; QPromise may be finished from there. Nothing may escape.
      try {
        // The inner catch turns an allocation failure into an ordinary failed answer; if even that
        // allocation throws, the outer catch stores the exception in the future instead. finish()
        // runs in every case, so waiters never hang.
        try {
          promise->addResult(finished.result());
        } catch (const std::bad_alloc&) {
          promise->addResult(CommandResult(fail(engine::commandOutOfMemoryMessage(command))));
        }
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
    return future;
  } catch (const std::bad_alloc&) {
    return QtFuture::makeReadyFuture(CommandResult(fail(engine::commandOutOfMemoryMessage(command))));
  }
}

// An empty function makes the `if (invoker)` test in invokeEngine fail, which restores the
// in-process router.
void setEngineInvokerForTesting(EngineInvoker invoker) {
  QMutexLocker lock(&bridge().mutex);
  bridge().invoker = std::move(invoker);
}

int engineCallCount(const std::string& command) {
  QMutexLocker lock(&bridge().mutex);
  // find() rather than operator[], so asking about a command never called adds no entry and gives
  // 0.
  const auto it = bridge().counts.find(command);
  return it == bridge().counts.end() ? 0 : it->second;
}

void resetEngineCallCounts() {
  QMutexLocker lock(&bridge().mutex);
  bridge().counts.clear();
}

nlohmann::json qrCommandOptions(const document::QRCodeOptions& o, bool includeVectorLogo) {
  nlohmann::json j{{"data", o.data},
                   {"size", numberJson(o.size)},
                   {"foreground_color", colorJson(o.foreground_color)},
                   {"background_color", colorJson(o.background_color)},
                   {"error_correction", std::string(engine::qrLevelName(o.error_correction))},
                   {"shape", std::string(engine::moduleShapeName(o.shape))}};
  if (o.foreground_gradient) {
    j["foreground_gradient"] = {{"start_color", colorJson(o.foreground_gradient->start_color)},
                                {"end_color", colorJson(o.foreground_gradient->end_color)},
                                {"direction", std::string(engine::gradientDirectionName(o.foreground_gradient->direction))}};
  }
  // An empty byte array counts as no logo, so no empty binary field is sent.
  const bool hasLogo = o.logo_data && !o.logo_data->empty();
  if (hasLogo) {
    j["logo_data"] = nlohmann::json::binary(std::vector<std::uint8_t>(o.logo_data->begin(), o.logo_data->end()));
  }
  // The ratio matters only when there is a logo to size. It passes through validateLogoSizeRatio
  // with the default and the code's error correction level, and the result is dereferenced as
  // always present.
  if (o.logo_size_ratio && (hasLogo || includeVectorLogo)) {
    j["logo_size_ratio"] = *document::validateLogoSizeRatio(o.logo_size_ratio, document::DEFAULT_LOGO_SIZE_RATIO,
                                                            o.error_correction);
  }
  if (o.transparency) j["transparency"] = numberJson(*o.transparency);
  if (o.corner_style) j["corner_style"] = std::string(engine::cornerStyleName(*o.corner_style));
  if (includeVectorLogo) {
    if (o.logo_vectorized) j["logo_vectorized"] = *o.logo_vectorized;
    if (o.logo_vector_data) j["logo_vector_data"] = *o.logo_vector_data;
  }
  return j;
}

Status checkQrData(const std::string& data, document::QrLevel level) {
  // Blank data fails first; the length check then depends on the error correction level, and an
  // empty error text from it is replaced by a generic one.
  if (engine::isBlank(data)) return fail("QR code data cannot be empty");
  if (Status fits = document::validateQRCodeDataLength(data, level); !fits) {
    return fail(fits.error().empty() ? "QR code data length validation failed" : fits.error());
  }
  return {};
}

QFuture<Result<QByteArray>> generateQRCode(const document::QROptions& options) {
  using Answer = Result<QByteArray>;
  // Failing data answers with a ready future, so no engine call is made and the call count stays
  // unchanged.
  if (Status ok = checkQrData(options.data, options.errorCorrection); !ok) {
    return QtFuture::makeReadyFuture<Answer>(fail(ok.error()));
  }
  nlohmann::json args{{"options", qrCommandOptions(document::mapQROptionsToQRCodeOptions(options), true)}};
  return invokeEngine("generate_qr_code", std::move(args)).then([](const engine::CommandResult& r) -> Answer {
    if (!r.ok()) return fail(r.error());
    return bytesOf(r);
  });
}

QFuture<Result<QrPreviewPicture>> renderQrPreview(const document::QRCodeOptions& options, QSize displaySize) {
  using Answer = Result<QrPreviewPicture>;
  if (Status ok = checkQrData(options.data, options.error_correction); !ok) {
    return QtFuture::makeReadyFuture<Answer>(fail(ok.error()));
  }
  nlohmann::json args{{"options", qrCommandOptions(options, false)}};
  // The pixels the page prints the code from (four per preview pixel): scaled down to the canvas,
  // every module edge lands where the printed one does.
  const double size = std::isfinite(options.size) ? std::clamp(options.size, 1.0, 4096.0) : 1.0;
  args["options"]["size"] = engine::printRasterSide(std::uint32_t(std::lround(size)));
  return invokeEngine("generate_qr_code", std::move(args)).then([displaySize](const engine::CommandResult& r) -> Answer {
    if (!r.ok()) return fail(r.error());
    const QByteArray png = bytesOf(r);
    // An empty binary answer gives an empty picture, not an error.
    if (png.isEmpty()) return QrPreviewPicture{};
    QImage image;
    if (!image.loadFromData(png, "PNG")) return fail("the PNG answer could not be decoded");
    // Shown as the page prints it: only the colour, so a see-through background is its own colour.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Setting the top byte of each ARGB32 pixel forces full opacity while keeping its colour bits,
    // which is what the later RGB32 conversion expects.
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) row[x] |= 0xff000000u;
    }
    QrPreviewPicture picture{image.convertToFormat(QImage::Format_RGB32), {}};
    // An empty display size skips scaling and leaves `scaled` null; the aspect ratio is ignored,
    // so the copy fills the size exactly.
    if (!displaySize.isEmpty()) {
      picture.scaled = picture.image.scaled(displaySize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
  });
}

QFuture<Result<std::string>> vectorizeLogo(const document::Bytes& logo) {
  using Answer = Result<std::string>;
  // A missing logo is sent as an empty binary field rather than leaving the key out.
  nlohmann::json bytes = logo ? nlohmann::json::binary(std::vector<std::uint8_t>(logo->begin(), logo->end()))
                              : nlohmann::json::binary({});
  return invokeEngine("vectorize_logo", nlohmann::json{{"logoData", std::move(bytes)}})
      .then([](const engine::CommandResult& r) -> Answer {
        if (!r.ok()) return fail(r.error());
        // Only a JSON string answer counts as SVG text; any other successful answer is reported as
        // a failure.
        if (r->is_string()) return r->get<std::string>();
        return fail("vectorize_logo gave no SVG text");
      });
}

}  // namespace linewright::ui
