// Settings files as another program, a person or a damaged disk may leave
// them. Beyond "no crash, no undefined behaviour", every input checks what a
// write promises:
// - a write that reports success reads back as written (IniFile::storedForm);
// - a refused write leaves the file byte for byte as it was;
// - a write changes no other key: each key a read found before reads the same after.
#include "platform/settings/inifile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace cx;

namespace
{

[[noreturn]] void fail(const char *what, const QString &section, const QString &key)
{
    std::fprintf(stderr, "%s: [%s] %s\n", what, qUtf8Printable(section), qUtf8Printable(key));
    std::abort();
}

// A scratch directory for the whole run, in memory where the system has it:
// every input writes a file and rewrites it.
const QString &scratchFile()
{
    static QTemporaryDir dir = [] {
        QTemporaryDir shm(QStringLiteral("/dev/shm/cantorix-fuzz-XXXXXX"));
        return shm.isValid() ? std::move(shm) : QTemporaryDir();
    }();
    static const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    return path;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString folded(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

using Name = QPair<QString, QString>; // section, key

// Section and key names the input seems to hold, found the simple way, and
// every key asked for under every section: a key that moved from one section
// to another between two reads is found too.
QList<Name> namesIn(const QByteArray &data)
{
    QStringList sections{QStringLiteral("S")};
    QStringList keys{QStringLiteral("K")};
    for (const QByteArray &raw : data.split('\n')) {
        QString line = QString::fromUtf8(raw).trimmed();
        while (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.startsWith(u'[') && sections.size() < 6) {
            const qsizetype end = line.indexOf(u']');
            sections.append(end < 0 ? line.mid(1) : line.mid(1, end - 1));
        }
        if (line.contains(u'=') && keys.size() < 16)
            keys.append(line.left(line.indexOf(u'=')));
    }
    QList<Name> names;
    for (const QString &section : std::as_const(sections)) {
        for (const QString &key : std::as_const(keys))
            names.append({section, key});
    }
    return names;
}

void checkWrite(IniFile &file, const QList<Name> &names, const QString &section,
                const QList<QPair<QString, QString>> &keyValues)
{
    const QString path = file.path();
    const QByteArray before = fileBytes(path);
    QList<std::optional<QString>> found;
    for (const Name &n : names)
        found.append(file.lookup(n.first, n.second));

    if (!file.writeValues(section, keyValues)) {
        if (fileBytes(path) != before)
            fail("a refused write changed the file", section, keyValues.first().first);
        return;
    }
    for (qsizetype i = 0; i < keyValues.size(); ++i) {
        bool later = false;
        for (qsizetype j = i + 1; j < keyValues.size(); ++j)
            later = later || folded(keyValues[j].first) == folded(keyValues[i].first);
        if (!later &&
            file.lookup(section, keyValues[i].first) != IniFile::storedForm(keyValues[i].second))
            fail("a write reported success but does not read back", section, keyValues[i].first);
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Name &n = names[i];
        bool written = false;
        for (const auto &kv : keyValues)
            written = written ||
                      (folded(n.first) == folded(section) && folded(n.second) == folded(kv.first));
        if (!written && file.lookup(n.first, n.second) != found[i])
            fail("a write changed another key", n.first, n.second);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString &path = scratchFile();
    QFile::remove(path);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size())
            return 0;
    }
    IniFile file(path);
    const QList<Name> names = namesIn(input);
    for (const Name &n : names) {
        (void)file.read(n.first, n.second);
        (void)file.readNumber(n.first, n.second, -1);
    }

    // The value is the input's last line, control characters and all; the name
    // one the input holds, so existing keys are rewritten as well as added.
    // Read as UTF-16 when the input's first byte is odd, so that values with
    // half a surrogate pair are tried too.
    const QByteArray last = input.mid(input.lastIndexOf('\n') + 1);
    const QString value =
        size > 0 && (data[0] & 1)
            ? QString::fromUtf16(reinterpret_cast<const char16_t *>(last.constData()),
                                 last.size() / 2)
            : QString::fromUtf8(last);
    const Name &target = names[qsizetype(size % size_t(names.size()))];
    checkWrite(file, names, target.first, {{target.second, value}});
    checkWrite(file, namesIn(fileBytes(path)), QStringLiteral("Fuzz"),
               {{QStringLiteral("New"), value}, {target.second, QStringLiteral("2")}});
    return 0;
}
