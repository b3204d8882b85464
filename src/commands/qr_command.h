#pragma once
// generate_qr_code: renders a QRCodeOptions record to PNG bytes on the blocking pool.

#include <QFuture>

#include "src/commands/command_router.h"
#include "src/payload/template_data.h"

namespace linewright::engine {

void registerQrCommand(CommandRouter& router);

// The command's work once its argument is read: checks the logo ratio and size, then renders on
// the blocking pool. Answers with a JSON binary value of PNG bytes, or one error message.
QFuture<CommandResult> generateQrCode(QRCodeOptions options);

}  // namespace linewright::engine
