/*
 * A modal dialog that asks for one picture, starting from the current one. The line edit is the
 * only state the members share: picture() reads it trimmed, accept() runs the caller's check on
 * that value and keeps the dialog open while the check refuses it, and ask() builds, runs and
 * reads the dialog in one call, giving an empty string on cancel.
 */
#include "csv/picturedialog.h"

#include "platform/ui/characterlimit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cx {

PictureDialog::PictureDialog(const QString &current, Check check, QWidget *parent)
    : QDialog(parent), m_check(std::move(check))
{
    setObjectName(QStringLiteral("enterPicture"));
    setWindowTitle(tr("Enter Picture..."));
    auto *prompt = new QLabel(tr("Picture:"));
    m_entry = new QLineEdit(current);
    m_entry->setObjectName(QStringLiteral("picture"));
    limitCharacters(m_entry, 30);
    // Wide enough for about 32 average characters, a little more than the 30 passed to
    // limitCharacters.
    m_entry->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    prompt->setBuddy(m_entry);
    auto *ok = new QPushButton(tr("&OK"));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(ok, &QPushButton::clicked, this, &PictureDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &PictureDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(m_entry, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    m_entry->selectAll();
}

QString PictureDialog::picture() const { return m_entry->text().trimmed(); }

void PictureDialog::accept()
{
    // An empty Check tests false and so accepts any picture; a refused one is reselected so the
    // next keystroke replaces it.
    if (m_check && !m_check(picture())) {
        m_entry->setFocus();
        m_entry->selectAll();
        return;
    }
    QDialog::accept();
}

QString PictureDialog::ask(const QString &current, const Check &check, QWidget *parent)
{
    PictureDialog dialog(current, check, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.picture() : QString();
}

} // namespace cx
