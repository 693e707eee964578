/*
 * Reads a picture file at the size the caller's fit function picks, giving nothing for an empty
 * path or a catalogue file.
 */
#include "platform/ui/picturefile.h"

#include "platform/storage/cataloguefiles.h"

#include <QImageReader>
#include <QString>

namespace cx {

QImage readPictureFile(const QString &path, const std::function<QSize(const QSize &)> &fit)
{
    if (path.isEmpty() || isCatalogueFile(path))
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // An unknown or zero size skips fit, and the picture is read at its stored size.
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(fit(size));
    return reader.read();
}

} // namespace cx
