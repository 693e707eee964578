#include "platform/storage/cataloguefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <sys/stat.h>

namespace cx {

namespace {
QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

// Absolute paths, once for each Database made for them (the import's own
// connection names the same file as the program's).
QStringList &registry()
{
    static QStringList paths;
    return paths;
}

// The engine's files beside a catalogue.
constexpr const char *kSuffixes[] = {"", "-wal", "-shm", "-journal"};

struct Id {
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;
    bool operator==(const Id &o) const { return valid && o.valid && device == o.device && inode == o.inode; }
};

Id idOf(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}
} // namespace

void registerCatalogue(const QString &path)
{
    QMutexLocker lock(&registryMutex());
    registry().append(QFileInfo(path).absoluteFilePath());
}

void unregisterCatalogue(const QString &path)
{
    QMutexLocker lock(&registryMutex());
    registry().removeOne(QFileInfo(path).absoluteFilePath());
}

bool isCatalogueFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    QStringList catalogues;
    {
        QMutexLocker lock(&registryMutex());
        catalogues = registry();
    }
    const QFileInfo chosen(path);
    const Id file = idOf(chosen.absoluteFilePath());
    // A name that does not exist yet (a file to save): the same directory
    // and the name of one of the engine's files there.
    const Id folder = file.valid ? Id() : idOf(chosen.absolutePath());
    for (const QString &catalogue : std::as_const(catalogues)) {
        const QFileInfo info(catalogue);
        const Id catalogueFolder = folder.valid ? idOf(info.absolutePath()) : Id();
        for (const char *suffix : kSuffixes) {
            const QString name = info.fileName() + QLatin1String(suffix);
            if (file.valid && file == idOf(catalogue + QLatin1String(suffix)))
                return true;
            if (folder.valid && folder == catalogueFolder && chosen.fileName() == name)
                return true;
        }
    }
    return false;
}

} // namespace cx
