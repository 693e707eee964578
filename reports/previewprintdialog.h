#pragma once
// The preview's print dialog: which pages to keep for printing (all, the
// marked ones, the unmarked ones, or a range). OK leaves the choice in the
// preview's controller; the preview then closes to print.
#include "reports/previewcontroller.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace cx
{

class PreviewPrintDialog : public QDialog
{
    Q_OBJECT
public:
    PreviewPrintDialog(PreviewController &controller, QWidget *parent = nullptr);

    QRadioButton *allPages() const { return m_all; }
    QRadioButton *markedPages() const { return m_marked; }
    QRadioButton *unmarkedPages() const { return m_unmarked; }
    QRadioButton *rangeOfPages() const { return m_range; }
    QSpinBox *fromBox() const { return m_from; }
    QSpinBox *toBox() const { return m_to; }

    PreviewController::Range range() const;

    // Takes the pages out that the choice leaves out; then closes.
    void accept() override;

private:
    void fromChanged(int value);
    void toChanged(int value);

    PreviewController &m_controller;
    QRadioButton *m_all;
    QRadioButton *m_marked;
    QRadioButton *m_unmarked;
    QRadioButton *m_range;
    QSpinBox *m_from;
    QSpinBox *m_to;
    bool m_bounding = false;
};

} // namespace cx
