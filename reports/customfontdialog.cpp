/*
 * Lets the user choose a report font. An embedded QFontDialog supplies the face, size, weight and
 * effects, a separate button picks the colour, and this dialog's own OK and Cancel end it. choose
 * runs it modally and returns the font only on OK.
 */
#include "reports/customfontdialog.h"

#include "platform/report/fontmap.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cx
{

CustomFontDialog::CustomFontDialog(const ReportFont &start, QWidget *parent)
    : QDialog(parent), m_color(start.color)
{
    setObjectName(QStringLiteral("customFont"));
    setWindowTitle(tr("Select Custom Font for Report"));

    QFont font(installedFace(start.face));
    // An unusable stored size starts the chooser at 8 points, the same value storeCustomFont
    // writes for one.
    font.setPointSizeF(isSensiblePointSize(start.points) ? start.points : 8);
    font.setWeight(QFont::Weight(qBound(1, start.weight, 1000)));
    font.setItalic(start.italic);
    font.setUnderline(start.underline);
    font.setStrikeOut(start.strikeOut);

    // The toolkit's font chooser, embedded: its own buttons are this dialog's.
    m_fonts = new QFontDialog(font, this);
    // NoButtons hides the chooser's own OK and Cancel, and the non-native chooser is a widget that
    // can sit inside this dialog's layout.
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // The Qt::Widget flag makes the chooser a child in the layout instead of a separate window.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setCurrentFont(font);

    m_colorButton = new QPushButton(tr("&Color..."));
    m_colorButton->setObjectName(QStringLiteral("color"));
    connect(m_colorButton, &QPushButton::clicked, this, &CustomFontDialog::pickColor);
    // Draws the starting colour's swatch; m_colorButton must already exist when setColor runs.
    setColor(m_color);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(new QLabel(tr("Color:")));
    colorRow->addWidget(m_colorButton);
    colorRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

void CustomFontDialog::setColor(QRgb color)
{
    m_color = color;
    // A 24 × 16 swatch of the colour becomes the button's icon.
    QPixmap swatch(24, 16);
    swatch.fill(QColor::fromRgb(color));
    m_colorButton->setIcon(QIcon(swatch));
}

void CustomFontDialog::pickColor()
{
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(m_color), this, tr("Color"));
    // Cancelling the colour dialog gives an invalid colour, which leaves the current one.
    if (chosen.isValid())
        setColor(chosen.rgb());
}

ReportFont CustomFontDialog::chosenFont() const
{
    const QFont f = m_fonts->currentFont();
    ReportFont font;
    font.face = f.family();
    // pointSizeF is -1 for a font sized in pixels, and 8 points is used then.
    font.points = f.pointSizeF() > 0 ? f.pointSizeF() : 8;
    // QFont weights are on the same 1 to 1000 scale as ReportFont's, 400 normal and 700 bold.
    font.weight = f.weight();
    font.italic = f.italic();
    font.underline = f.underline();
    font.strikeOut = f.strikeOut();
    font.color = m_color;
    return font;
}

std::optional<ReportFont> CustomFontDialog::choose(const ReportFont &start, QWidget *parent)
{
    CustomFontDialog dialog(start, parent);
    // Anything but OK, closing the window included, gives no font.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenFont();
}

} // namespace cx
