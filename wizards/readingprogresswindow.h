#pragma once
// The small window a read of the CD shows while it talks to the drive: its
// title ("Reading CD", later "Verifying CD"), a progress bar, one status line
// and a "Cancel" button. A read cannot be broken off halfway (the drive
// answers one command at a time and the catalogue is written at the end), so
// Cancel has no effect, and the window cannot be closed while the read runs.
//
// From its making until end() the user's input reaches no other window
// (InputBlocker): the read waits for the drive in a local event loop, under
// the code of the window that started it. It shows only once the drive is
// found ready (begin()).
#include "wizards/readingprogress.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cx
{

class InputBlocker;

class ReadingProgressWindow : public QWidget, public ReadingProgress
{
    Q_OBJECT
public:
    explicit ReadingProgressWindow(QWidget *parent = nullptr);
    ~ReadingProgressWindow() override;

    void begin() override;
    void setTitle(const QString &title) override { setWindowTitle(title); }
    void setStatus(const QString &status) override;
    void step() override;
    void end() override;

    int percent() const;
    QString status() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_status;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    std::unique_ptr<InputBlocker> m_blocker;
    bool m_reading = false;
};

} // namespace cx
