#pragma once
// Reading an audio CD into the catalogue: the album form's "Read" (the CD
// identifier only) and "Load Song Information from CD Player" (identifier,
// disc length, one song per track of the album), and the wizards' "&Read
// Compact Disc Information" (identifier, disc length, one track row per
// track).
//
// The drive is talked to on its own thread (Program::cdDrive(), readDisc());
// read() waits for the conversation in a local event loop, so the interface
// goes on painting while a slow drive answers. What was read goes into the
// album buffer (ALB:CDIdentifier, ALB:TotalTime), where the caller's form
// takes it from; the songs or track rows are written here, all in one
// transaction: a failure writes none of them and is reported.
//
// Widget-free: the progress window is a ReadingProgress handed in, and the
// messages go through the program's Prompter.
#include "store/standardmessage.h"
#include "store/tables.h"
#include "wizards/discreading.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

namespace cx
{

class Program;

class CompactDiscReader
{
    Q_DECLARE_TR_FUNCTIONS(cx::CompactDiscReader)

public:
    explicit CompactDiscReader(Program &program);

    // Where the read shows its progress; nothing is shown without one. Its
    // calls come on the program's thread, in the order the read made them.
    void setProgress(std::shared_ptr<ReadingProgress> progress)
    {
        m_progress = std::move(progress);
    }
    // The owner number (AW:Instance) of the wizard's track rows.
    void setWizardOwner(qint64 owner) { m_owner = owner; }

    // Reads the disc; true when it was read and what was read is written.
    // identifierOnly (without forWizard): only ALB:CDIdentifier. Otherwise
    // also ALB:TotalTime and, with forWizard, the wizard's track rows, else
    // the album's songs when the album has a number. The three drive
    // failures show "CD player not available.", "CD player not ready." or
    // "CD player door open." and change nothing.
    bool read(bool identifierOnly, bool forWizard);

    // What the last read found.
    const DiscReading &reading() const { return m_reading; }

private:
    // A write that failed: its standard message, shown once the progress
    // window has gone.
    struct Failure {
        MessageId message;
        QString text1, text2;
    };

    void showError(const QString &text);
    std::optional<Failure> writeTrackRows();
    std::optional<Failure> writeAlbumSongs();

    Program &m_program;
    std::shared_ptr<ReadingProgress> m_progress;
    qint64 m_owner = 0;
    DiscReading m_reading;
};

} // namespace cx
