#include "platform/report/fontmap.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

#include <cmath>

namespace cx
{

namespace
{

// Faces of the layouts' own system and the installed faces that take their
// place: the Liberation faces have the same widths as their namesakes, and
// the old screen faces are closest to the plain sans-serif one.
struct FaceMapping {
    const char16_t *layoutFace;
    const char16_t *installed;
};

constexpr FaceMapping kKnownFaces[] = {
    {u"arial", u"Liberation Sans"},
    {u"helvetica", u"Liberation Sans"},
    {u"ms sans serif", u"Liberation Sans"},
    {u"microsoft sans serif", u"Liberation Sans"},
    {u"ms shell dlg", u"Liberation Sans"},
    {u"ms shell dlg 2", u"Liberation Sans"},
    {u"small fonts", u"Liberation Sans"},
    {u"system", u"Liberation Sans"},
    {u"tahoma", u"DejaVu Sans"},
    {u"verdana", u"DejaVu Sans"},
    {u"arial narrow", u"DejaVu Sans Condensed"},
    {u"times new roman", u"Liberation Serif"},
    {u"times", u"Liberation Serif"},
    {u"ms serif", u"Liberation Serif"},
    {u"georgia", u"DejaVu Serif"},
    {u"courier new", u"Liberation Mono"},
    {u"courier", u"Liberation Mono"},
    {u"lucida console", u"DejaVu Sans Mono"},
    {u"fixedsys", u"DejaVu Sans Mono"},
    {u"terminal", u"DejaVu Sans Mono"},
};

bool isInstalled(const QString &face)
{
    // Asking the font database is slow compared with drawing a line of text;
    // the answers are kept for the run.
    static QMutex mutex;
    static QHash<QString, bool> known;
    QMutexLocker lock(&mutex);
    auto it = known.constFind(face);
    if (it != known.constEnd())
        return *it;
    const bool installed = QFontDatabase::hasFamily(face);
    known.insert(face, installed);
    return installed;
}

} // namespace

QString fallbackFace()
{
    static const QString face = [] {
        for (const QString &candidate :
             {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")})
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return face;
}

QString eastAsianFace()
{
    // Han, kana and Hangul in one face that maps no CJK radical onto an
    // ideograph's glyph. A PDF's text layer names each embedded glyph by the
    // first character the face maps onto it: from a face that also draws the
    // radical U+2F49 with the glyph of 月, a reader would copy and search that
    // radical in place of the month. Without it installed, the system's own
    // fallback faces draw these characters.
    static const QString face = [] {
        const QString candidate = QStringLiteral("WenQuanYi Micro Hei");
        return QFontDatabase::hasFamily(candidate) ? candidate : QString();
    }();
    return face;
}

QString installedFace(const QString &layoutFace)
{
    const QString face = layoutFace.trimmed();
    const QString lower = face.toLower();
    for (const FaceMapping &m : kKnownFaces) {
        if (lower == QStringView(m.layoutFace)) {
            const QString installed = QString::fromUtf16(m.installed);
            return isInstalled(installed) ? installed : fallbackFace();
        }
    }
    if (!face.isEmpty() && isInstalled(face))
        return face;
    return fallbackFace();
}

bool isSensiblePointSize(double points)
{
    return std::isfinite(points) && points >= 1 && points <= 500;
}

QFont pageFont(const ReportFont &font)
{
    QFont f(installedFace(font.face));
    // Characters the face lacks come from the next family, then from the
    // system's fallback faces for their script (the style strategy keeps
    // font merging on).
    if (const QString east = eastAsianFace(); !east.isEmpty() && east != f.family())
        f.setFamilies({f.family(), east});
    const double points = isSensiblePointSize(font.points) ? font.points : 8;
    f.setPixelSize(qMax(1, int(std::lround(points * 1000.0 / 72.0))));
    f.setWeight(QFont::Weight(qBound(1, font.weight, 1000)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Glyphs drawn as outlines at any scale, so the preview's zoom and the
    // printer show the same shapes as the PDF.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::PreferQuality));
    return f;
}

} // namespace cx
