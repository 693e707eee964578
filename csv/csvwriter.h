#pragma once
// Writes a comma-separated file for the export: UTF-8 with a byte order mark
// and lines ended by carriage return and line feed, so that spreadsheet
// programs open it as Unicode text.
//
// The lines go to a new file beside the one named and take its name only
// when the export ends (commit()), so that a file of that name stays whole
// until then, and a program killed half way leaves it as it was. Lines are
// written out in blocks; a block that cannot be written (a full disk) is
// taken back whole, so the file always ends with a whole line, and it can
// be written again once there is room.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <memory>

class QFile;

namespace cx {

class CsvWriter
{
public:
    CsvWriter();
    // A file never committed is removed, and the named file stays as it was.
    ~CsvWriter();
    CsvWriter(const CsvWriter &) = delete;
    CsvWriter &operator=(const CsvWriter &) = delete;

    // Makes the new file; false when it cannot be made (errorCode(), errorText()).
    bool create(const QString &path);
    QString fileName() const { return m_path; }

    // Adds a line (without its line end) to the block to write.
    void addLine(QStringView line);
    qsizetype pendingBytes() const { return m_pending.size(); }
    // Writes the block of lines added since the last write. False when it could
    // not be written whole: the file then ends after the lines written before,
    // and the block stays to be written again.
    bool writePending();
    // Drops the block that could not be written.
    void dropPending() { m_pending.clear(); }
    // The lines written so far take the file's name (replacing any file of
    // that name). False when that fails; the named file is then as it was.
    bool commit();
    // Removes the new file; the named file stays as it was.
    void discard();

    qint64 bytesWritten() const { return m_written; }
    int errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

    // For tests: writing beyond this many bytes fails as on a full disk (-1: no limit).
    void setWriteLimit(qint64 bytes) { m_limit = bytes; }

private:
    void fail(int code, const QString &text);

    QString m_path;
    QString m_temporary; // the new file until it takes the name
    std::unique_ptr<QFile> m_file;
    QByteArray m_pending;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    qint64 m_written = 0;
    qint64 m_limit = -1;
    int m_errorCode = 0;
    QString m_errorText;
};

} // namespace cx
