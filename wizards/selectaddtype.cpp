/*
 * Shows the add-mode chooser as a fixed-size dialog and turns its answer into the mode's
 * untranslated name. The three radios share one group box, so only one is checked at a time, and
 * Compilation is checked from the start. Ok accepts; runSelectAddType answers Normal when the
 * dialog ends any other way.
 */
#include "wizards/selectaddtype.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cx
{

SelectAddType::SelectAddType(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectAddType"));
    setWindowTitle(tr("Select Add Mode"));
    auto *group = new QGroupBox(tr("Mode"));
    group->setObjectName(QStringLiteral("mode"));
    m_compilation = new QRadioButton(tr("Compilation"));
    m_compilation->setObjectName(QStringLiteral("compilation"));
    m_singleArtist = new QRadioButton(tr("Single Artist"));
    m_singleArtist->setObjectName(QStringLiteral("singleArtist"));
    m_normal = new QRadioButton(tr("Normal"));
    m_normal->setObjectName(QStringLiteral("normal"));
    m_compilation->setChecked(true);
    auto *radios = new QVBoxLayout(group);
    radios->addWidget(m_compilation);
    radios->addWidget(m_singleArtist);
    radios->addWidget(m_normal);

    auto *ok = new QPushButton(tr("&Ok"));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // Fixed at the size hint once every widget is in place, so the window cannot be resized.
    setFixedSize(sizeHint());
}

QString SelectAddType::choice() const
{
    // What the song form reads the first letter of: the modes' own names,
    // whatever language the radios speak.
    if (m_compilation->isChecked())
        return QStringLiteral("Compilation");
    if (m_singleArtist->isChecked())
        return QStringLiteral("Single Artist");
    // Reached only when neither of the first two radios is checked.
    return QStringLiteral("Normal");
}

QString runSelectAddType(QWidget *parent)
{
    SelectAddType chooser(parent);
    // Rejected (Escape or closing the window) gives Normal, whichever radio was checked.
    if (chooser.exec() != QDialog::Accepted)
        return QStringLiteral("Normal");
    return chooser.choice();
}

} // namespace cx
