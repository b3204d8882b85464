#pragma once
// generate_qr_code: renders a QRCodeOptions record to PNG bytes on the blocking pool.

#include "src/commands/command_router.h"
#include "src/payload/template_data.h"

namespace linewright::engine {

void registerQrCommand(CommandRouter& router);

// The quick checks generate_qr_code makes before any work: the logo ratio against the level's
// limit, the logo's byte count and the size bounds (0 and above 4096). On success logo_size_ratio
// holds the ratio the renderer will use (0.2 when absent). Failure: the command's messages, word
// for word.
Status checkQrRequest(QRCodeOptions& options);
// The logo check generate_qr_code makes on its worker: the file decodes and is at most 10 000
// pixels a side. No logo passes. Failure: the decoding or dimension message.
Status checkQrLogo(const Bytes& logo);

// The command's work once its argument is read: checks the logo ratio and size, then renders on
// the blocking pool. Answers with a JSON binary value of PNG bytes, or one error message.
CommandFuture generateQrCode(QRCodeOptions options);

}  // namespace linewright::engine
