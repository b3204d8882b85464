#pragma once
// The build-time media generator's three jobs; each returns 0 on success and prints its own error.

#include <QString>

namespace linewright::media {

// Renders the logo mark to icons/linewright-{128,256,512}.png under `iconDir` and the
// 2048 x 2048 `logoPath`.
int writeAppIcons(const QString& markSvg, const QString& iconDir, const QString& logoPath);

// Writes the start-up sound: 2 x 24-bit PCM at 48 kHz, 60.7 s, a seamless loop.
int writeStartupSound(const QString& wavPath);

// Draws the intro video's frames and encodes them with `ffmpeg` (H.264, yuv420p, 1920 x 1080,
// 30 fps, 287 frames = 9.57 s, no audio).
int writeIntroVideo(const QString& markSvg, const QString& ffmpeg, const QString& mp4Path);

}  // namespace linewright::media
