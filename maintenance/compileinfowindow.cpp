/*
 * Builds a fixed-size, read-only form with the application name and the creation and change
 * stamps, which refresh fills. The window's position is restored from the position file the first
 * time it is shown. It is saved when the dialog ends while it is placed and visible, under the
 * same section.
 */
#include "maintenance/compileinfowindow.h"

#include "maintenance/compilestamp.h"
#include "platform/settings/inifile.h"
#include "platform/ui/widgetgeometry.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cx {

namespace {
QString positionSection()
{
    return QStringLiteral("CompileDate");
}

// Wide enough for the given number of characters; the dates follow the
// system's short date, whose length varies, so only the name is limited.
QLineEdit *field(const char *objectName, int characters)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    // Two spare digits of width: an 8-character field measures ten '0's.
    const int width = edit->fontMetrics().horizontalAdvance(QString(characters + 2, QLatin1Char('0')));
    edit->setFixedWidth(width);
    return edit;
}
} // namespace

CompileInfoWindow::CompileInfoWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("compileInformation"));
    setWindowTitle(tr("Compile Information"));

    m_application = field("application", 8);
    // setText truncates anything longer than 8 characters, matching the field's width.
    m_application->setMaxLength(8);
    m_creationDate = field("creationDate", 12);
    m_changeDate = field("changeDate", 12);
    m_creationTime = field("creationTime", 8);
    m_changeTime = field("changeTime", 8);

    auto *form = new QFormLayout;
    form->addRow(tr("Application"), m_application);
    form->addRow(tr("Creation Date:"), m_creationDate);
    form->addRow(tr("Change Date:"), m_changeDate);
    form->addRow(tr("Creation Time:"), m_creationTime);
    form->addRow(tr("Change Time:"), m_changeTime);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeButton"));
    // Close and Escape both reject, which passes through done and saves the position.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog is pinned to its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Filled once at construction; refresh can be called again later to reread the stamps.
    refresh();
}

void CompileInfoWindow::refresh()
{
    const CompileStamp created = creationStamp();
    const CompileStamp changed = changeStamp();
    m_application->setText(compileApplicationName());
    m_creationDate->setText(stampDateText(created.date));
    m_changeDate->setText(stampDateText(changed.date));
    m_creationTime->setText(stampTimeText(created.time));
    m_changeTime->setText(stampTimeText(changed.time));
}

void CompileInfoWindow::showEvent(QShowEvent *event)
{
    // Only the first show restores the place, so hiding and showing again keeps where the user
    // moved the window.
    if (!m_placed) {
        m_placed = true;
        IniFile positions(positionFilePath());
        WidgetGeometry geometry(this);
        restoreWindowPosition(positions, positionSection(), geometry);
    }
    QDialog::showEvent(event);
}

void CompileInfoWindow::done(int result)
{
    // A window never shown has no place of its own to keep.
    if (m_placed && isVisible()) {
        IniFile positions(positionFilePath());
        WidgetGeometry geometry(this);
        saveWindowPosition(positions, positionSection(), geometry);
    }
    QDialog::done(result);
}

} // namespace cx
