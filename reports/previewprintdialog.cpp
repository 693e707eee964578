/*
 * Builds the print-range dialog from the controller's page count and marked count. It keeps From
 * no higher than To, and on OK applies the chosen range through keepPages before closing. range()
 * reads the radio buttons, and accept uses it, so the controller's page list changes only on OK.
 * Cancel leaves the pages untouched.
 */
#include "reports/previewprintdialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cx
{

PreviewPrintDialog::PreviewPrintDialog(PreviewController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("previewPrint"));
    setWindowTitle(tr("Print"));
    const int count = controller.pageCount();
    const int marked = controller.markedCount();

    auto *rangeBox = new QGroupBox(tr("Print Range"));
    m_all = new QRadioButton(tr("&All Pages"));
    m_all->setObjectName(QStringLiteral("allPages"));
    // The number of marks appears in the label only when there is at least one.
    m_marked = new QRadioButton(marked > 0 ? tr("%1 &Marked Pages Only").arg(marked)
                                           : tr("&Marked Pages Only"));
    m_marked->setObjectName(QStringLiteral("markedPages"));
    m_unmarked = new QRadioButton(tr("&Unmarked Pages Only"));
    m_unmarked->setObjectName(QStringLiteral("unmarkedPages"));
    m_range = new QRadioButton(tr("&Range of Pages"));
    m_range->setObjectName(QStringLiteral("rangeOfPages"));
    // Marked needs at least one mark.
    m_marked->setEnabled(marked > 0);
    // Unmarked also needs a page without a mark, so with 3 of 3 pages marked it is disabled, since
    // nothing would be left.
    m_unmarked->setEnabled(marked > 0 && marked < count);
    m_all->setChecked(true);

    m_from = new QSpinBox;
    m_from->setObjectName(QStringLiteral("from"));
    // qMax keeps a valid range of 1 to 1 when there are no pages.
    m_from->setRange(1, qMax(1, count));
    m_from->setValue(1);
    m_to = new QSpinBox;
    m_to->setObjectName(QStringLiteral("to"));
    m_to->setRange(1, qMax(1, count));
    // By default the range spans every page.
    m_to->setValue(qMax(1, count));
    // The boxes are connected after their starting values are set, so those values do not select
    // Range.
    connect(m_from, &QSpinBox::valueChanged, this, &PreviewPrintDialog::fromChanged);
    connect(m_to, &QSpinBox::valueChanged, this, &PreviewPrintDialog::toChanged);

    auto *spins = new QFormLayout;
    spins->addRow(tr("&From"), m_from);
    spins->addRow(tr("&To"), m_to);
    auto *rangeLayout = new QVBoxLayout(rangeBox);
    rangeLayout->addWidget(m_all);
    rangeLayout->addWidget(m_marked);
    rangeLayout->addWidget(m_unmarked);
    rangeLayout->addWidget(m_range);
    rangeLayout->addLayout(spins);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rangeBox);
    layout->addWidget(buttons);
}

void PreviewPrintDialog::fromChanged(int value)
{
    // The corrective setValue below emits valueChanged again. m_bounding makes that nested call
    // return at once instead of acting a second time.
    if (m_bounding)
        return;
    // Editing either spin box picks Range of Pages.
    m_range->setChecked(true);
    // A changed From goes no higher than To.
    if (value > m_to->value()) {
        // For example, with To at 4, typing 6 into From resets From to 4.
        m_bounding = true;
        m_from->setValue(m_to->value());
        m_bounding = false;
    }
}

void PreviewPrintDialog::toChanged(int value)
{
    if (m_bounding)
        return;
    m_range->setChecked(true);
    // A changed To goes no lower than From.
    if (value < m_from->value()) {
        // For example, with From at 5, lowering To to 2 raises To back to 5.
        m_bounding = true;
        m_to->setValue(m_from->value());
        m_bounding = false;
    }
}

PreviewController::Range PreviewPrintDialog::range() const
{
    // The buttons are checked in turn, and All is the fallback.
    if (m_marked->isChecked())
        return PreviewController::Range::Marked;
    if (m_unmarked->isChecked())
        return PreviewController::Range::Unmarked;
    if (m_range->isChecked())
        return PreviewController::Range::Pages;
    return PreviewController::Range::All;
}

void PreviewPrintDialog::accept()
{
    // All keeps the list as it is, so the wait cursor and keepPages are skipped.
    if (range() != PreviewController::Range::All) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // From and To are passed for every range, and keepPages reads them only for Pages.
        m_controller.keepPages(range(), m_from->value(), m_to->value());
        QApplication::restoreOverrideCursor();
    }
    // The base accept closes with Accepted after the pages have been removed.
    QDialog::accept();
}

} // namespace cx
