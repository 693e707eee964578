#pragma once
// The track forms of the album wizards: "Tracks" with a "General" tab of the
// title, the time and the track number (UpdateAddWizardNoArtist, the
// single-artist wizard) or the artist first as well (UpdateAddWizard, the
// compilation wizard), "&Ok" and "Cancel". Everything it does beyond showing
// and taking values is TrackForm's.
#include "wizards/trackform.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace cx
{

class Program;

class UpdateAddWizard : public QDialog
{
    Q_OBJECT
public:
    UpdateAddWizard(Program &program, TrackForm &form, QWidget *parent = nullptr);
    ~UpdateAddWizard() override;

    QTabWidget *tabs() const { return m_tabs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void showRecord();
    // Takes what the controls show into the row; false (message shown, focus
    // on the time) when the time does not read.
    bool storeRecord();
    void ok();
    void timeLeft();

    Program &m_program;
    TrackForm &m_form;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_artist = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_time = nullptr;
    QString m_timeShown;
    QSpinBox *m_track = nullptr;
    bool m_ended = false;
    bool m_checking = false;
};

// Runs the track form for the program's request on the AddWizard buffer, for
// the wizard whose owner number is given, and returns the response. A plain
// modal dialog: a track is entered in one go.
int runTrackForm(Program &program, qint64 owner, TrackForm::Variant variant, QString *formResult,
                 QWidget *parent = nullptr);

} // namespace cx
