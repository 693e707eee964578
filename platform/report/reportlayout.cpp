/*
 * Looks up controls and bands in a ReportLayout and builds the control and font values a layout
 * declares. Every control lookup goes through controls(), which gathers pointers to the header's
 * controls, then each detail band's in order, then the footer's. The functions in the layout
 * namespace each start from a default ReportControl and set only the fields that its kind uses.
 */
#include "platform/report/reportlayout.h"

namespace cx
{

// When two controls share a number, the first in header, details, footer order is returned.
ReportControl *ReportLayout::control(int number)
{
    for (ReportControl *c : controls())
        if (c->number == number)
            return c;
    return nullptr;
}

const ReportControl *ReportLayout::control(int number) const
{
    for (const ReportControl *c : controls())
        if (c->number == number)
            return c;
    return nullptr;
}

// The pointers point into the bands' lists, so adding or removing a control or a band may leave
// them dangling; take them again after any such change.
QList<ReportControl *> ReportLayout::controls()
{
    QList<ReportControl *> out;
    for (ReportControl &c : header.controls)
        out << &c;
    for (ReportBand &band : details)
        for (ReportControl &c : band.controls)
            out << &c;
    for (ReportControl &c : footer.controls)
        out << &c;
    return out;
}

QList<const ReportControl *> ReportLayout::controls() const
{
    QList<const ReportControl *> out;
    // The const_cast only reuses the non-const walk; nothing is changed through the pointers it
    // gives.
    for (const ReportControl *c : const_cast<ReportLayout *>(this)->controls())
        out << c;
    return out;
}

// The header is tried before the footer and both before the details, so a name shared by two bands
// gives the first in that order.
const ReportBand *ReportLayout::band(const QString &name) const
{
    if (header.name == name)
        return &header;
    if (footer.name == name)
        return &footer;
    // detailIndex returns the first detail band of that name, or -1, which becomes nullptr here.
    const int i = detailIndex(name);
    return i < 0 ? nullptr : &details.at(i);
}

int ReportLayout::detailIndex(const QString &name) const
{
    for (int i = 0; i < details.size(); ++i)
        if (details.at(i).name == name)
            return i;
    return -1;
}

namespace layout
{

ReportControl text(int number, QRect rect, const QString &words, Justify justify)
{
    ReportControl c;
    c.number = number;
    c.kind = ControlKind::Text;
    c.rect = rect;
    c.text = words;
    c.justify = justify;
    return c;
}

ReportControl field(int number, QRect rect, const QString &source, const QString &picture,
                    Justify justify)
{
    ReportControl c;
    c.number = number;
    c.kind = ControlKind::Field;
    c.rect = rect;
    c.source = source;
    c.picture = picture;
    c.justify = justify;
    return c;
}

ReportControl memo(int number, QRect rect, const QString &source)
{
    ReportControl c;
    c.number = number;
    c.kind = ControlKind::Memo;
    c.rect = rect;
    c.source = source;
    return c;
}

ReportControl box(int number, QRect rect, QRgb outline, std::optional<QRgb> fill)
{
    ReportControl c;
    c.number = number;
    c.kind = ControlKind::Box;
    c.rect = rect;
    c.color = outline;
    c.fill = fill;
    return c;
}

ReportControl line(int number, QRect rect, QRgb color, int width)
{
    ReportControl c;
    c.number = number;
    c.kind = ControlKind::Line;
    c.rect = rect;
    c.color = color;
    c.lineWidth = width;
    return c;
}

// The file name is kept in text, which is where drawing an Image control reads it from.
ReportControl image(int number, QRect rect, const QString &file)
{
    ReportControl c;
    c.number = number;
    c.kind = ControlKind::Image;
    c.rect = rect;
    c.text = file;
    return c;
}

ReportControl pageNumber(int number, QRect rect, const QString &picture, Justify justify)
{
    ReportControl c;
    c.number = number;
    c.kind = ControlKind::PageNumber;
    c.rect = rect;
    c.picture = picture;
    c.justify = justify;
    return c;
}

ReportControl withFont(ReportControl control, const ReportFont &font)
{
    control.font = font;
    return control;
}

ReportFont font(const QString &face, double points, int weight, QRgb color)
{
    ReportFont f;
    f.face = face;
    f.points = points;
    f.weight = weight;
    f.color = color;
    return f;
}

} // namespace layout

} // namespace cx
