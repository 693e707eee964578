/*
 * Builds a small modal page picker and, through ask, turns its outcome into a page number. The
 * constructor fixes the spin box's range and starting page, and ask reads the spin box only after
 * an accepted exec.
 */
#include "reports/jumptopage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cx
{

JumpToPage::JumpToPage(int current, int count, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Preview:JumpToPage"));
    setWindowTitle(QString());
    auto *prompt = new QLabel(tr("Go to Page"));
    m_spin = new QSpinBox;
    m_spin->setObjectName(QStringLiteral("page"));
    // qMax keeps the range at 1 to 1 when the count is 0. The start page is clamped into that
    // range, so a current page of 9 with 5 pages starts at 5.
    m_spin->setRange(1, qMax(1, count));
    m_spin->setValue(qBound(1, current, qMax(1, count)));
    prompt->setBuddy(m_spin);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addWidget(m_spin);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // With the text selected, typing a number replaces the shown page at once.
    m_spin->selectAll();
}

int JumpToPage::ask(int current, int count, QWidget *parent)
{
    JumpToPage dialog(current, count, parent);
    // Cancel or closing the window gives back current, so the caller can always use the result.
    return dialog.exec() == QDialog::Accepted ? dialog.m_spin->value() : current;
}

} // namespace cx
