// Pictures and the texts read under them: typed entries, imported CSV fields,
// pictures taken from list formats in POSITION.INI. Must not crash or reach
// undefined behaviour, whatever the text, the picture or the value.
//
// Input: the first line is a picture (tried as well as the program's own), the
// rest the text to read; the last eight bytes are also formatted as a whole
// number and as a double under every picture.
#include "store/picture.h"

#include <QList>
#include <QLocale>

#include <cstdint>
#include <cstring>

using namespace cx;

namespace
{

const QList<QString> &programPictures()
{
    static const QList<QString> pictures = [] {
        QList<QString> out{
            QStringLiteral("@s40"),     QStringLiteral("@S1000"),   QStringLiteral("@n4b"),
            QStringLiteral("@n_4b"),    QStringLiteral("@n-9"),     QStringLiteral("@n12b"),
            QStringLiteral("@n30.9"),   QStringLiteral("@n3"),      QStringLiteral("@t1"),
            QStringLiteral("@t3"),      QStringLiteral("@t4"),      QStringLiteral("@t4b"),
            QStringLiteral("@pP##:Pp"), QStringLiteral("@pP<#:Pp"), QStringLiteral("@pPage <<<#p"),
        };
        for (int d = 1; d <= 18; ++d) {
            out << QStringLiteral("@d%1").arg(d) << QStringLiteral("@d%1b").arg(d)
                << QStringLiteral("@d%1-").arg(d);
        }
        return out;
    }();
    return pictures;
}

const QList<QLocale> &locales()
{
    static const QList<QLocale> all{QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Germany)};
    return all;
}

void exercise(const Picture &picture, const QString &text, qint64 whole, double real,
              const QLocale &locale)
{
    const QVariant value = picture.deformat(text, locale);
    (void)picture.format(value, locale);
    (void)picture.format(QVariant(whole), locale);
    (void)picture.format(QVariant(real), locale);
    (void)picture.format(QVariant(text), locale);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf(u'\n');
    const QString ownPicture = lineEnd < 0 ? input : input.left(lineEnd);
    const QString text = lineEnd < 0 ? input : input.mid(lineEnd + 1);
    qint64 whole = 0;
    double real = 0;
    if (size >= sizeof whole) {
        std::memcpy(&whole, data + size - sizeof whole, sizeof whole);
        std::memcpy(&real, data + size - sizeof real, sizeof real);
    }
    const QLocale &locale = locales().at(size % 2);
    exercise(Picture::parse(ownPicture), text, whole, real, locale);
    for (const QString &picture : programPictures())
        exercise(Picture::cached(picture), text, whole, real, locale);
    return 0;
}
