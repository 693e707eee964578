#pragma once
// A report's custom font as the main settings file keeps it, in section
// "Fonts" under four keys ending in the report's name: FontName (the face),
// FontSize (points), FontColor (red + green x 256 + blue x 65536) and
// FontStyle (the weight, 400 normal or 700 bold, plus 4096 for italic, 8192
// for underline and 16384 for strike-out).
#include "platform/report/reportlayout.h"

namespace cx
{

class IniFile;

namespace fontstyle
{
constexpr qint64 kItalic = 4096;
constexpr qint64 kUnderline = 8192;
constexpr qint64 kStrikeOut = 16384;
} // namespace fontstyle

qint64 colorNumber(QRgb color);
QRgb colorOfNumber(qint64 number); // black for a number that is no colour
qint64 styleNumber(const ReportFont &font);

// The font the font dialog starts from for this report: the stored one,
// with each value that is missing or junk taken from the layout's font.
ReportFont storedCustomFont(const IniFile &settings, const QString &reportName,
                            const ReportFont &layoutFont);
// Writes the four keys in one rewrite of the file; false when it cannot.
bool storeCustomFont(IniFile &settings, const QString &reportName, const ReportFont &font);

} // namespace cx
