#include "csv/csvwriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace cx {

CsvWriter::CsvWriter() = default;

CsvWriter::~CsvWriter() { discard(); }

void CsvWriter::fail(int code, const QString &text)
{
    m_errorCode = code;
    m_errorText = text;
}

bool CsvWriter::create(const QString &path)
{
    discard();
    m_path = path;
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        fail(QFileDevice::OpenError, QCoreApplication::translate("cx::CsvWriter", "Not a regular file"));
        return false;
    }
    // Beside the named file, so that taking its name is a rename on one disk.
    auto file = std::make_unique<QTemporaryFile>(target.absolutePath() + QLatin1Char('/') + target.fileName()
                                                 + QStringLiteral(".XXXXXX"));
    file->setAutoRemove(false);
    errno = 0;
    if (!file->open()) {
        // The system's number where there is one ("Error #13 - Permission denied").
        fail(errno ? errno : int(file->error()), file->errorString());
        return false;
    }
    m_temporary = file->fileName();
    m_file = std::move(file);
    m_written = 0;
    m_pending = QByteArrayLiteral("\xEF\xBB\xBF");
    return true;
}

void CsvWriter::addLine(QStringView line)
{
    // Encoded straight into the block, which keeps its room between writes.
    const qsizetype used = m_pending.size();
    m_pending.resize(used + m_encoder.requiredSpace(line.size()) + 2);
    char *end = m_encoder.appendToBuffer(m_pending.data() + used, line);
    *end++ = '\r';
    *end++ = '\n';
    m_pending.truncate(end - m_pending.constData());
}

bool CsvWriter::writePending()
{
    if (!m_file)
        return false;
    if (m_pending.isEmpty())
        return true;
    qint64 n = m_pending.size();
    bool full = false;
    if (m_limit >= 0 && m_written + n > m_limit) {
        n = qMax<qint64>(0, m_limit - m_written);
        full = true;
    }
    errno = 0;
    const qint64 done = m_file->write(m_pending.constData(), n);
    int systemError = done == n ? 0 : errno;
    const bool flushed = m_file->flush();
    if (!systemError && !flushed)
        systemError = errno;
    if (!full && done == m_pending.size() && flushed) {
        // The disk starts on the block now, without our waiting for it, so
        // that the flush when the export ends has little left to wait for
        // (a whole file's worth held up the window for a third of a second).
        ::sync_file_range(m_file->handle(), m_written, done, SYNC_FILE_RANGE_WRITE);
        m_written += done;
        m_pending.clear();
        return true;
    }
    // The system's own words ("No space left on device"): the file's error
    // text after a failed flush is often only "Unknown error".
    if (full)
        systemError = ENOSPC;
    if (systemError)
        fail(systemError, QString::fromLocal8Bit(std::strerror(systemError)));
    else
        fail(QFileDevice::WriteError, m_file->errorString());
    // Take back whatever part of the block reached the file.
    m_file->unsetError();
    if (!m_file->resize(m_written) || !m_file->seek(m_written)) {
        // The file cannot even be cut back: it is of no use any more.
        fail(m_file->error(), m_file->errorString());
    }
    m_file->unsetError();
    return false;
}

bool CsvWriter::commit()
{
    if (!m_file)
        return false;
    if (!m_file->flush() || ::fsync(m_file->handle()) != 0) {
        fail(QFileDevice::WriteError, m_file->errorString());
        return false;
    }
    // A new file gets the permissions a new file has; one that replaces
    // another keeps the other's.
    const QFileInfo target(m_path);
    const QFileDevice::Permissions permissions
        = target.exists() ? target.permissions()
                          : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                             | QFileDevice::ReadOther);
    m_file->setPermissions(permissions);
    m_file->close();
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        fail(QFileDevice::RenameError, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(m_temporary);
        m_file.reset();
        return false;
    }
    m_file.reset();
    return true;
}

void CsvWriter::discard()
{
    if (!m_file)
        return;
    m_file->close();
    QFile::remove(m_temporary);
    m_file.reset();
    m_pending.clear();
}

} // namespace cx
