#pragma once
// "Select Custom Font for Report": a font dialog with the colour the text is
// printed in, starting from the report's stored custom font.
#include "platform/report/reportlayout.h"

#include <QDialog>

#include <optional>

class QFontDialog;
class QPushButton;

namespace cx
{

class CustomFontDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CustomFontDialog(const ReportFont &start, QWidget *parent = nullptr);

    ReportFont chosenFont() const;
    QFontDialog *fontChooser() const { return m_fonts; }
    void setColor(QRgb color);

    // Runs the dialog; the chosen font, or nothing when cancelled.
    static std::optional<ReportFont> choose(const ReportFont &start, QWidget *parent = nullptr);

private:
    void pickColor();

    QFontDialog *m_fonts;
    QPushButton *m_colorButton;
    QRgb m_color;
};

} // namespace cx
