/*
 * Carries out CompactDiscReader's read. The drive conversation runs through Program::cdDrive(),
 * and its progress calls are forwarded back to the program's thread. What was read then goes into
 * the album buffer and, depending on the two flags, is written as wizard track rows or album songs
 * in one transaction. Both writers look each track up by its key first: an existing row only gets
 * its new time, while a missing one is added with a "Track n" title. A write failure comes back as
 * a Failure, which read() reports once the progress window has ended.
 */
#include "wizards/compactdiscreader.h"

#include "platform/mci/mcisession.h"
#include "platform/storage/transaction.h"
#include "store/albums.h"
#include "store/autonumber.h"
#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"

#include <QThread>

namespace cx
{

namespace
{

// Hands the read's progress calls from the drive thread to the program's
// thread, in the order they were made; calls that come after the window has
// gone are dropped.
class ForwardedProgress : public ReadingProgress
{
public:
    // Holds the window's progress only weakly, so a read still running does not keep a destroyed
    // window alive. With no progress set, the pointer is empty from the start and every call is
    // dropped.
    explicit ForwardedProgress(std::weak_ptr<ReadingProgress> target) : m_target(std::move(target))
    {
    }

    void begin() override
    {
        post([](ReadingProgress &p) { p.begin(); });
    }
    void setTitle(const QString &title) override
    {
        post([title](ReadingProgress &p) { p.setTitle(title); });
    }
    void setStatus(const QString &status) override
    {
        post([status](ReadingProgress &p) { p.setStatus(status); });
    }
    void step() override
    {
        post([](ReadingProgress &p) { p.step(); });
    }
    void end() override
    {
        post([](ReadingProgress &p) { p.end(); });
    }

private:
    // Each queued call carries its own copy of the weak pointer and locks it only when it runs, so
    // a window that goes between posting and running gets nothing. On the program's thread, or
    // with no application object, the call runs at once; otherwise it is queued to the application
    // object in posting order.
    void post(std::function<void(ReadingProgress &)> call)
    {
        auto run = [target = m_target, call = std::move(call)] {
            if (const std::shared_ptr<ReadingProgress> p = target.lock())
                call(*p);
        };
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            run();
        else
            QMetaObject::invokeMethod(app, std::move(run), Qt::QueuedConnection);
    }

    std::weak_ptr<ReadingProgress> m_target;
};

// For example, track 7 gives "Track 7".
QString trackTitle(int track)
{
    // Stored data, not a text of the program: not translated.
    return QStringLiteral("Track %1").arg(track);
}

} // namespace

CompactDiscReader::CompactDiscReader(Program &program) : m_program(program) {}

void CompactDiscReader::showError(const QString &text)
{
    m_program.prompter().show({tr("Error"), text, Icon::Exclamation, Ok, Ok});
}

bool CompactDiscReader::read(bool identifierOnly, bool forWizard)
{
    // The forwarder is captured by its shared pointer, so it lives as long as the drive call holds
    // it, not only as long as this frame.
    auto forward = std::make_shared<ForwardedProgress>(m_progress);
    const std::optional<DiscReading> got =
        m_program.cdDrive().call([identifierOnly, forWizard, forward](MciChannel &drive) {
            return readDisc(drive, identifierOnly, forWizard, *forward);
        });
    // Without an answer the drive stopped answering: as a drive that is not there.
    m_reading = got.value_or(DiscReading{});

    std::optional<Failure> failure;
    // The identifier is stored on every successful read. Time and rows are written only when more
    // than the identifier was asked for. With identifierOnly and forWizard both true, the total
    // time and the track rows are written too. An album whose AlbumID is 0 gets the time but no
    // songs.
    if (m_reading.read()) {
        Record &album = m_program.table(TableId::Album).buffer();
        album.set(alb::CDIdentifier, m_reading.identifier);
        if (!identifierOnly || forWizard) {
            album.set(alb::TotalTime, m_reading.discLength);
            if (forWizard)
                failure = writeTrackRows();
            else if (album.number(alb::AlbumID) != 0)
                failure = writeAlbumSongs();
        }
    }
    // Ended before any message, drive errors included, so no message shows over the progress
    // window.
    if (m_progress)
        m_progress->end();

    // The writes above ran only for a Read outcome, so each drive failure returns with the
    // catalogue unchanged.
    switch (m_reading.outcome) {
    case DiscReading::Outcome::NotAvailable:
        showError(tr("CD player not available."));
        return false;
    case DiscReading::Outcome::NotReady:
        showError(tr("CD player not ready."));
        return false;
    case DiscReading::Outcome::DoorOpen:
        showError(tr("CD player door open."));
        return false;
    case DiscReading::Outcome::Read:
        break;
    }
    if (failure) {
        // While the program is halted the failure is not shown, but read() still reports false.
        if (!m_program.halted())
            standardMessage(m_program, failure->message, failure->text1, failure->text2);
        return false;
    }
    return true;
}

std::optional<CompactDiscReader::Failure> CompactDiscReader::writeTrackRows()
{
    TableUse use(m_program, {TableId::AddWizard});
    Table &rows = m_program.table(TableId::AddWizard);
    if (!use.ok())
        return Failure{MessageId::OpenError, rows.label(), {}};
    const int key = rows.decl().keyIndex(aw::KeyInstance);
    QString artist = m_program.table(TableId::Album).buffer().text(alb::Artist);
    // New rows take the album's artist; when it is empty they take the compilation artist.
    if (artist.isEmpty())
        artist = compilationArtist();

    WriteTransaction tx(m_program.database());
    if (tx.begun() != StorageCode::NoError)
        return Failure{MessageId::TransactionError, rows.label(), tr("Update")};
    for (int track = 1; track <= m_reading.trackCount; ++track) {
        // value() gives 0 for a track past the end of the lengths list instead of reading out of
        // range.
        const qint64 length = m_reading.lengths.value(track - 1);
        rows.clear();
        rows.buffer().set(aw::Instance, m_owner);
        rows.buffer().set(aw::Track, track);
        const StorageCode found = rows.get(key);
        StorageCode written;
        if (found == StorageCode::NoError) {
            rows.buffer().set(aw::Time, length);
            written = rows.put();
        } else if (found == StorageCode::RecordNotFound) {
            // The buffer is cleared and the key fields are set again, so nothing from the failed
            // lookup is carried into the new row.
            rows.clear();
            rows.buffer().set(aw::Instance, m_owner);
            rows.buffer().set(aw::Track, track);
            rows.buffer().set(aw::Artist, artist); // cut to the row's 30 characters
            rows.buffer().set(aw::Title, trackTitle(track));
            rows.buffer().set(aw::Time, length);
            written = rows.add();
        } else {
            // Any other lookup result rolls back the rows already written for this disc, so a
            // failure leaves none of them.
            tx.rollback();
            return Failure{MessageId::RecordRetrievalError, rows.label(), {}};
        }
        if (written != StorageCode::NoError) {
            tx.rollback();
            return Failure{MessageId::ProcessError, rows.label(), QStringLiteral("Put")};
        }
    }
    if (tx.commit() != StorageCode::NoError) {
        // A failed commit is rolled back as well, and no row of this read remains.
        tx.rollback();
        return Failure{MessageId::ProcessError, rows.label(), QStringLiteral("Put")};
    }
    return std::nullopt;
}

std::optional<CompactDiscReader::Failure> CompactDiscReader::writeAlbumSongs()
{
    TableUse use(m_program, {TableId::Songs});
    Table &songs = m_program.table(TableId::Songs);
    if (!use.ok())
        return Failure{MessageId::OpenError, songs.label(), {}};
    // The album is copied, so its fields stay fixed while the songs buffer is cleared and refilled
    // for each track.
    const Record album = m_program.table(TableId::Album).buffer();
    const qint64 albumId = album.number(alb::AlbumID);
    const int key = songs.decl().keyIndex(mus::KeyAlbumID);

    WriteTransaction tx(m_program.database());
    if (tx.begun() != StorageCode::NoError)
        return Failure{MessageId::TransactionError, songs.label(), tr("Update")};
    // The transaction keeps other copies from taking the numbers in between.
    const HighestNumber highest = highestNumber(m_program, TableId::Songs);
    if (!highest.ok()) {
        tx.rollback();
        return Failure{MessageId::RecordRetrievalError, songs.label(), {}};
    }
    // Only added songs take numbers. For example, with a highest number of 120 and tracks 3 and 5
    // missing, they get 121 and 122.
    qint64 nextId = highest.number + 1;
    for (int track = 1; track <= m_reading.trackCount; ++track) {
        const qint64 length = m_reading.lengths.value(track - 1);
        songs.clear();
        songs.buffer().set(mus::AlbumID, albumId);
        songs.buffer().set(mus::TrackNumber, track);
        const StorageCode found = songs.get(key);
        StorageCode written;
        if (found == StorageCode::NoError) {
            songs.buffer().set(mus::Time, length);
            written = songs.put();
        } else if (found == StorageCode::RecordNotFound) {
            songs.clear();
            Record &song = songs.buffer();
            song.set(mus::ID, nextId++);
            song.set(mus::AlbumID, albumId);
            song.set(mus::TrackNumber, track);
            // Each added song takes the album's artist, title, media, file number, release date
            // and category, so it matches the album it belongs to.
            song.set(mus::Artist, album.get(alb::Artist));
            song.set(mus::Album, album.get(alb::Album));
            song.set(mus::Media, album.get(alb::Media));
            song.set(mus::FileNumber, album.get(alb::FileNumber));
            song.set(mus::ReleaseDate, album.get(alb::ReleaseDate));
            song.set(mus::CategoryID, album.get(alb::CategoryID));
            song.set(mus::Title, trackTitle(track));
            song.set(mus::Time, length);
            written = songs.add();
        } else {
            tx.rollback();
            return Failure{MessageId::RecordRetrievalError, songs.label(), {}};
        }
        if (written != StorageCode::NoError) {
            tx.rollback();
            return Failure{MessageId::ProcessError, songs.label(), QStringLiteral("Put")};
        }
    }
    if (tx.commit() != StorageCode::NoError) {
        tx.rollback();
        return Failure{MessageId::ProcessError, songs.label(), QStringLiteral("Put")};
    }
    return std::nullopt;
}

} // namespace cx
