#pragma once
// A report layout as data: the page body, the page header and footer bands,
// the detail bands and their controls, every measure in thousandths of an
// inch. A report declares its layout once, as a value; the program changes a
// control's text, picture or font by its number before printing, and the
// writer (ReportWriter) lays the bands out on pages. Nothing here knows what
// the values printed are.
#include <QList>
#include <QRect>
#include <QRgb>
#include <QString>

#include <optional>

namespace cx
{

// A font as a layout names it: the face is the name the layout was drawn with
// ("Arial", "MS Sans Serif"); fontmap.h turns it into an installed face.
struct ReportFont {
    QString face;
    double points = 8;
    QRgb color = 0xff000000;
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const ReportFont &) const = default;
};

enum class ControlKind {
    Text,       // constant text
    Field,      // a value formatted through a display picture
    Memo,       // a long value, word-wrapped inside its rectangle
    Box,        // outline and optional fill
    Line,       // from the rectangle's top-left to its bottom-right corner
    Image,      // an image file, at its own size when the rectangle has none
    PageNumber, // the page number through a display picture ("@pPage <<<#p")
};

enum class Justify { Left, Center, Right };

struct ReportControl {
    int number = 0;
    ControlKind kind = ControlKind::Text;
    QRect rect;                     // from the band's top-left corner
    QString text;                   // Text: the words; Image: the file
    QString source;                 // Field, Memo: the name of the value shown
    QString picture;                // Field, PageNumber
    std::optional<ReportFont> font; // none: the report's font
    Justify justify = Justify::Left;
    QRgb color = 0xff000000;  // Line and Box outline
    std::optional<QRgb> fill; // Box
    int lineWidth = 0;        // thousandths of an inch; 0 is the thinnest line
    bool hidden = false;

    bool isTextual() const
    {
        return kind == ControlKind::Text || kind == ControlKind::Field ||
               kind == ControlKind::Memo || kind == ControlKind::PageNumber;
    }
};

struct ReportBand {
    QString name;
    // Page header and footer: where the band stands on the page. Detail
    // bands: width and height; they flow one below the other in the body,
    // offset by x and y from the body's left edge and the flow position.
    QRect rect;
    QList<ReportControl> controls;

    bool isEmpty() const { return rect.height() <= 0 && controls.isEmpty(); }
};

struct ReportLayout {
    QString name;     // the report's own name, for messages
    QString jobTitle; // the print job's name
    bool landscape = false;
    QRect body; // where detail bands flow, on the page
    ReportFont font;
    ReportBand header;
    ReportBand footer;
    QList<ReportBand> details;
    int copies = 1;
    bool collate = false;

    // The control of that number, or nullptr.
    ReportControl *control(int number);
    const ReportControl *control(int number) const;
    // Every control: header, detail bands in order, footer.
    QList<ReportControl *> controls();
    QList<const ReportControl *> controls() const;
    // The band of that name, or nullptr (header and footer included).
    const ReportBand *band(const QString &name) const;
    int detailIndex(const QString &name) const; // -1 when none
};

// Controls as a layout declares them.
namespace layout
{
ReportControl text(int number, QRect rect, const QString &words, Justify justify = Justify::Left);
ReportControl field(int number, QRect rect, const QString &source, const QString &picture,
                    Justify justify = Justify::Left);
ReportControl memo(int number, QRect rect, const QString &source);
ReportControl box(int number, QRect rect, QRgb outline, std::optional<QRgb> fill = std::nullopt);
ReportControl line(int number, QRect rect, QRgb color = 0xff000000, int width = 0);
ReportControl image(int number, QRect rect, const QString &file);
ReportControl pageNumber(int number, QRect rect, const QString &picture,
                         Justify justify = Justify::Left);
// The same control with its own font.
ReportControl withFont(ReportControl control, const ReportFont &font);
ReportFont font(const QString &face, double points, int weight = 400, QRgb color = 0xff000000);
} // namespace layout

} // namespace cx
