#pragma once
// Whether a QR code scans where it stands on the page: the code as printed, with everything the
// page prints over it (later codes, texts, pictures, the watermark) drawn on top, read back.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "src/core/result.h"
#include "src/payload/template_data.h"
#include "src/qr/qr_scan_verdict.h"

namespace linewright::engine {

// The verdict for QR code `index` of `page` in place. A code that would not scan on its own gets
// its own verdict; one that would, and that nothing printed later reaches, scans; otherwise the
// code's square is drawn at twice its pixel size (192 per inch, at most 500 pixels a side) with
// what lies over it and read with zxing-cpp: unreadable gives DoesNotScan with CoveredOnPage, or
// WatermarkOverIt when only the watermark makes it unreadable. Backgrounds print opaque, so the
// ruled lines under a code never reach its modules. Texts and the watermark are drawn as the
// outlines of their laid-out glyphs. The picture module (GuiImaging) draws the square, and is
// loaded only when something reaches it. Failure: the renderer's messages, the picture module's
// (it cannot be loaded, or cannot draw), or "No QR code at index {}" for an index past the page's codes.
// `own`, when given, is the code's own verdict (qr_scan_verdict of its options), already known.
// `pixelAllowance`, when given, pays for every picture drawn and read, as qr_scan_verdict's does;
// when it is spent the verdict fails with QR_SCAN_ALLOWANCE_SPENT.
Result<QrScanVerdict> qr_scan_verdict_in_place(const TemplateData& page, std::size_t index,
                                               std::optional<QrScanVerdict> own = std::nullopt,
                                               std::uint64_t* pixelAllowance = nullptr);

}  // namespace linewright::engine
