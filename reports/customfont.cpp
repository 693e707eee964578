/*
 * Converts a report's custom font between ReportFont and the four values kept in the settings
 * file. Reading takes each stored value only where it parses and is in range, and otherwise keeps
 * the layout's value; writing puts all four back in one call.
 */
#include "reports/customfont.h"

#include "platform/report/fontmap.h"
#include "platform/settings/inifile.h"
#include "store/settings.h"

#include <cmath>

namespace cx
{

qint64 colorNumber(QRgb color)
{
    // Red 255, green 128, blue 0 gives 255 + 128 × 256 = 33023.
    return qint64(qRed(color)) + qint64(qGreen(color)) * 256 + qint64(qBlue(color)) * 65536;
}

QRgb colorOfNumber(qint64 number)
{
    // Any number outside 0 to 0xffffff reads as black.
    if (number < 0 || number > 0xffffff)
        return qRgb(0, 0, 0);
    return qRgb(int(number & 0xff), int((number >> 8) & 0xff), int((number >> 16) & 0xff));
}

qint64 styleNumber(const ReportFont &font)
{
    // Bold italic gives 700 + 4096 = 4796; clamping the weight to 1 to 1000 keeps it below the
    // italic bit.
    return qBound(1, font.weight, 1000) + (font.italic ? fontstyle::kItalic : 0) +
           (font.underline ? fontstyle::kUnderline : 0) +
           (font.strikeOut ? fontstyle::kStrikeOut : 0);
}

ReportFont storedCustomFont(const IniFile &settings, const QString &reportName,
                            const ReportFont &layoutFont)
{
    const FontKeys keys = fontKeys(reportName);
    const QString section = fontsSection();
    ReportFont font = layoutFont;
    const QString name = settings.read(section, keys.name).trimmed();
    // A blank or missing name keeps the layout's face; a stored one is cut to 32 characters.
    if (!name.isEmpty())
        font.face = name.left(32);
    const std::optional<QString> size = settings.lookup(section, keys.size);
    if (size) {
        bool ok = false;
        const double points = size->trimmed().toDouble(&ok);
        // A size that does not parse or fails isSensiblePointSize keeps the layout's size.
        if (ok && isSensiblePointSize(points))
            font.points = points;
    }
    const std::optional<QString> color = settings.lookup(section, keys.color);
    if (color && !color->trimmed().isEmpty()) {
        bool ok = false;
        const qint64 number = color->trimmed().toLongLong(&ok);
        // A blank colour keeps the layout's colour, while text that does not parse gives black.
        font.color = ok ? colorOfNumber(number) : qRgb(0, 0, 0);
    }
    const std::optional<QString> style = settings.lookup(section, keys.style);
    if (style && !style->trimmed().isEmpty()) {
        bool ok = false;
        const qint64 number = style->trimmed().toLongLong(&ok);
        // Below 32768 the number is a weight part plus up to three flag bits. For example, 4796
        // gives weight 700 with italic alone, and a weight part of 0 or over 1000 becomes 400.
        if (ok && number > 0 && number < 2 * fontstyle::kStrikeOut) {
            const int weight = int(number % fontstyle::kItalic);
            font.weight = weight >= 1 && weight <= 1000 ? weight : 400;
            font.italic = number & fontstyle::kItalic;
            font.underline = number & fontstyle::kUnderline;
            font.strikeOut = number & fontstyle::kStrikeOut;
        }
    }
    return font;
}

bool storeCustomFont(IniFile &settings, const QString &reportName, const ReportFont &font)
{
    const FontKeys keys = fontKeys(reportName);
    // A size that isSensiblePointSize rejects is stored as 8, and sizes are stored rounded, so
    // 10.5 is written as 11.
    const double points = isSensiblePointSize(font.points) ? font.points : 8;
    return settings.writeValues(fontsSection(),
                                {{keys.name, font.face.left(32)},
                                 {keys.size, QString::number(qRound(points))},
                                 {keys.color, QString::number(colorNumber(font.color))},
                                 {keys.style, QString::number(styleNumber(font))}});
}

} // namespace cx
