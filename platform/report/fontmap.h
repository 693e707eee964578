#pragma once
// The one place where the faces the report layouts name (the fonts of the
// system they were drawn on: "Arial", "MS Sans Serif", "Small Fonts") become
// faces installed here, and where a report font becomes a QFont.
//
// Report fonts are sized in the page's own unit, thousandths of an inch
// (pixel size = points x 1000 / 72), with hinting off: text is laid out the
// same way whatever the device, so a line measured while a page is recorded
// has the same width in the preview, in a PDF file and on paper.
#include "platform/report/reportlayout.h"

#include <QFont>

namespace cx
{

// The installed face for a layout's face: the metric twin or nearest match
// of a known face, the face itself when it is installed, else the sans-serif
// face every layout falls back to. Never empty.
QString installedFace(const QString &layoutFace);
// The face used for a face that is neither known nor installed.
QString fallbackFace();
// The face page text takes Chinese, Japanese and Korean characters from when
// its own face has none; empty when it is not installed (the system's
// fallback faces are used then).
QString eastAsianFace();

// The font for drawing on a page whose unit is a thousandth of an inch.
QFont pageFont(const ReportFont &font);

// Point sizes outside this range are not fonts but damage (a junk setting);
// callers use the layout's size instead.
bool isSensiblePointSize(double points);

} // namespace cx
