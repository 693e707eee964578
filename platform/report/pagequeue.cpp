/*
 * Hands out numbered file names in a temporary directory made on the first call, and deletes the
 * files of pages taken out of the list; the directory itself goes with the QTemporaryDir when the
 * queue is destroyed.
 */
#include "platform/report/pagequeue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace cx
{

PageQueue::PageQueue(const QString &parentDirectory) : m_parent(parentDirectory) {}

PageQueue::~PageQueue() = default;

QString PageQueue::nextFileName()
{
    if (!m_dir) {
        const QString parent = m_parent.isEmpty() ? QDir::tempPath() : m_parent;
        m_dir = std::make_unique<QTemporaryDir>(
            QDir(parent).filePath(QStringLiteral("cantorix-pages-XXXXXX")));
        // The failed directory is dropped, so the next call tries again.
        if (!m_dir->isValid()) {
            m_error = QCoreApplication::translate(
                          "PageQueue", "No folder for the report's pages could be made in %1: %2")
                          .arg(QDir::toNativeSeparators(parent), m_dir->errorString());
            m_dir.reset();
            return {};
        }
    }
    ++m_serial;
    // Names run page000001.cxpage, page000002.cxpage and on; clear does not reset the serial, so
    // one queue does not hand out a name twice.
    return m_dir->filePath(QStringLiteral("page%1.cxpage").arg(m_serial, 6, 10, QLatin1Char('0')));
}

void PageQueue::remove(int index)
{
    QFile::remove(m_files.takeAt(index));
}

void PageQueue::clear()
{
    for (const QString &file : std::as_const(m_files))
        QFile::remove(file);
    m_files.clear();
}

} // namespace cx
