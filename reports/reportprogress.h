#pragma once
// The small window a report runs in: "Progress..." until the run says
// "Generating Report" or "Printing Report", a progress bar, the percentage
// ("  0% Completed") and "Cancel". The run's record loop works on a timer,
// one tick per timer event, so the window and the rest of the program stay
// responsive; Cancel and Esc ask whether to cancel. The window has no close
// button; when the frame closes it, the run ends as cancelled.
// When the record loop is over the window closes and the run finishes
// (preview, printing, messages).
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cx
{

class ReportRun;

class ReportProgress : public QWidget
{
    Q_OBJECT
public:
    // The window takes the run (it is deleted when the run has finished).
    explicit ReportProgress(ReportRun *run, QWidget *parent = nullptr);
    ~ReportProgress() override;

    // Shows the run's title and starts the ticks.
    void begin();
    ReportRun *run() const { return m_run; }
    QProgressBar *bar() const { return m_bar; }
    QLabel *percentLabel() const { return m_percent; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The pause between ticks (0: as soon as pending events are handled).
    void setTickInterval(int milliseconds) { m_timer.setInterval(milliseconds); }

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void onTick();
    void onCancel();
    void refresh();
    void loopEnded();
    void closeWindow();

    QPointer<ReportRun> m_run;
    QTimer m_timer;
    QProgressBar *m_bar;
    QLabel *m_percent;
    QPushButton *m_cancel;
    bool m_inTick = false;
    bool m_asking = false;
    bool m_cancelAfterTick = false;
    bool m_ended = false;
};

} // namespace cx
