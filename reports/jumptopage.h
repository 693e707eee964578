#pragma once
// The small untitled window of the preview's "Go To Page..": the prompt
// "Go to Page" beside a spin box from 1 to the page count.
#include <QDialog>

class QSpinBox;

namespace cx
{

class JumpToPage : public QDialog
{
    Q_OBJECT
public:
    JumpToPage(int current, int count, QWidget *parent = nullptr);
    QSpinBox *spinBox() const { return m_spin; }
    // The chosen page, or the current one when cancelled.
    static int ask(int current, int count, QWidget *parent = nullptr);

private:
    QSpinBox *m_spin;
};

} // namespace cx
