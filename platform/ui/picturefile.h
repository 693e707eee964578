#pragma once
// Pictures the user names by their path: an album's picture, the frame's logo.
#include <QImage>
#include <QSize>

#include <functional>

class QString;

namespace cx {

// Reads the picture at path, asking the reader for the size fit gives for
// the picture's own size (so a vector picture is drawn at it rather than
// scaled); fit is not called for a format that tells its size only once read.
// A null image when the file is no picture, and also when it is a file of the
// catalogue: opening and closing one would cost the program its locks on it.
QImage readPictureFile(const QString &path, const std::function<QSize(const QSize &)> &fit);

} // namespace cx
