#pragma once
// Pictures kept on disk between runs, so a window's very first frame can copy them instead of
// drawing them again: raw pixels behind a header that names what they were drawn from (the
// stamp). Reading maps the file and the pictures use the mapped pixels as they are, so reading
// costs next to nothing. A file that is missing, damaged, from another stamp or of another shape
// is ignored, and the caller draws the pictures as if there were no file. QImage only: safe on a
// worker thread.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace linewright::ui {

// What the pictures are drawn from: the program file, the files named (size and time of change,
// or their absence) and any further text. A new build, a changed orb file or a font installed
// (the font caches change) give another stamp.
QByteArray pictureStamp(const QStringList& files, const QByteArray& extra);

// Writes the pictures (32-bit formats only) with `stamp` to `path`, whole or not at all. False
// when it cannot.
bool savePictures(const QString& path, const QByteArray& stamp, const std::vector<QImage>& pictures);

// The pictures saved with `stamp`, when the file holds exactly as many as `sizes` with these
// sizes (in pixels); nothing otherwise. They are read-only views of the mapped file (painting
// into one copies it first).
std::optional<std::vector<QImage>> loadPictures(const QString& path, const QByteArray& stamp,
                                                const std::vector<QSize>& sizes);

}  // namespace linewright::ui
