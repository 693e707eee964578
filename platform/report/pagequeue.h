#pragma once
// The page list of one report run: one page file (pageimage.h) per page, in a
// directory of its own that goes with the list. Only the file names are held
// in memory, so a report of 10,000 pages does not grow the program; the
// preview, the printer and PDF read each page from its file when they need it.
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace cx
{

class PageQueue
{
public:
    // The directory is made under `parentDirectory` (the system's temporary
    // directory when empty) on first use.
    explicit PageQueue(const QString &parentDirectory = {});
    ~PageQueue();
    PageQueue(const PageQueue &) = delete;
    PageQueue &operator=(const PageQueue &) = delete;

    int count() const { return int(m_files.size()); }
    bool isEmpty() const { return m_files.isEmpty(); }
    // Page n's file, n counted from 0.
    QString fileName(int index) const { return m_files.at(index); }
    const QStringList &fileNames() const { return m_files; }

    // The name for the next page's file (not yet in the list); empty when the
    // directory cannot be made, and then errorText() says why.
    QString nextFileName();
    void append(const QString &fileName) { m_files.append(fileName); }
    // Takes page n out of the list and deletes its file.
    void remove(int index);
    // Every page out, every file deleted.
    void clear();
    QString errorText() const { return m_error; }

private:
    QString m_parent;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_files;
    int m_serial = 0;
    QString m_error;
};

} // namespace cx
