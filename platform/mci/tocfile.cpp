/*
 * Copies a TOC file's text in one pass, remembering the last word seen so that a string right
 * after FILE, AUDIOFILE or DATAFILE is known to be a data file name. Relative names are resolved
 * against dir and written back quoted.
 */
#include "platform/mci/tocfile.h"

#include <QDir>
#include <QFile>

namespace cx
{

namespace
{

bool isWordByte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Puts raw bytes in quotes, escaping quotes and backslashes exactly as the string reading below
// undoes them.
QByteArray quoted(const QByteArray &raw)
{
    QByteArray out;
    out.reserve(raw.size() + 2);
    out += '"';
    for (char c : raw) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

QByteArray TocFile::withAbsolutePaths(const QByteArray &text, const QString &dir)
{
    QByteArray out;
    out.reserve(text.size());
    QByteArray lastWord;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = text.at(i);
        // A // comment runs to its line end and is copied without looking inside, so words in it
        // never count as keywords.
        if (c == '/' && i + 1 < n && text.at(i + 1) == '/') {
            const qsizetype end = text.indexOf('\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += text.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == '"') {
            // A string: its escapes are a backslash before a quote or a
            // backslash (an octal escape is kept as it is).
            QByteArray raw;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                const char d = text.at(j);
                if (d == '\\' && j + 1 < n && (text.at(j + 1) == '"' || text.at(j + 1) == '\\')) {
                    raw += text.at(j + 1);
                    j += 2;
                    continue;
                }
                if (d == '"') {
                    closed = true;
                    break;
                }
                raw += d;
                ++j;
            }
            const bool isFileName =
                lastWord == "FILE" || lastWord == "AUDIOFILE" || lastWord == "DATAFILE";
            const QString name = QFile::decodeName(raw);
            // Only a closed, nonempty, relative name without backslashes is rewritten: with dir
            // /img, FILE "a.wav" becomes FILE "/img/a.wav". Anything else is copied from the
            // original bytes, an unclosed string up to the end of the text.
            if (closed && isFileName && !raw.isEmpty() && !raw.contains('\\') &&
                QDir::isRelativePath(name))
                out += quoted(QFile::encodeName(QDir(dir).absoluteFilePath(name)));
            else
                out += text.mid(i, (closed ? j + 1 : j) - i);
            i = closed ? j + 1 : j;
            lastWord.clear();
            continue;
        }
        if (isWordByte(c)) {
            qsizetype j = i;
            while (j < n && isWordByte(text.at(j)))
                ++j;
            lastWord = text.mid(i, j - i);
            out += lastWord;
            i = j;
            continue;
        }
        // Blanks and line ends keep the last word, so FILE may stand on its own line before its
        // string; any other byte ends it.
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            lastWord.clear();
        out += c;
        ++i;
    }
    return out;
}

} // namespace cx
