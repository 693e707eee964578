/*
 * Opens the album wizards as child windows of the frame. startAlbumWizard creates and starts the
 * wizard, places its window where the wizard's position section says, and, when given a waiter,
 * runs it owned by that window until it ends. songFormWizards turns a song form add kind into such
 * a start, asking the user first for the Ask kind.
 */
#include "shell/wizardwindow.h"

#include "platform/ui/owneddialog.h"
#include "shell/childwindow.h"
#include "shell/mainframe.h"
#include "store/program.h"
#include "wizards/albumwizardwindow.h"
#include "wizards/selectaddtype.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace cx
{

int startAlbumWizard(Program &program, MainFrame &frame, AlbumWizard::Kind kind,
                     AlbumWizard::Start start, QWidget *waiter)
{
    auto wizard = std::make_unique<AlbumWizard>(program, kind, start);
    // When the wizard does not start, no window is made and the program's response is returned as
    // it stands.
    if (!wizard->start())
        return program.response;
    const QString section = wizard->positionSection();
    auto *window = new AlbumWizardWindow(program, std::move(wizard));
    QMdiSubWindow *sub = placeChildWindow(frame, window, section);
    frame.mdiArea()->setActiveSubWindow(sub);
    // Ended by OK or Cancel, the window goes with its child window.
    QPointer<QMdiSubWindow> place(sub);
    // The QPointer turns null if the sub-window has already been destroyed, so a late finished
    // signal closes nothing.
    QObject::connect(window, &QDialog::finished, sub, [place] {
        if (place)
            place->close();
    });
    if (!waiter)
        return Program::NoResponse;
    execOwned(*window, waiter);
    return program.response;
}

SongForm::AddWizard songFormWizards(Program &program, MainFrame &frame, QWidget *waiter)
{
    return [&program, &frame, waiter](SongForm::AddKind kind) {
        if (kind == SongForm::AddKind::Ask) {
            kind = SongForm::addKindOf(runSelectAddType(waiter));
            // Any choice other than compilation or single artist starts no wizard and reports
            // false to the song form.
            if (kind != SongForm::AddKind::Compilation && kind != SongForm::AddKind::SingleArtist)
                return false;
        }
        const AlbumWizard::Kind wizard = kind == SongForm::AddKind::Compilation
                                             ? AlbumWizard::Kind::Compilation
                                             : AlbumWizard::Kind::SingleArtist;
        // The wizard runs for the song form, under its owner number.
        startAlbumWizard(program, frame, wizard, {false, false}, waiter);
        return true;
    };
}

} // namespace cx
