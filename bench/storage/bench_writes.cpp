// What the look for lost locks costs a write: before each write transaction
// begins and before each commit the storage layer looks whether this process
// still holds the engine's locks on the catalogue (filelocks.h: a test of its
// own sentinel lock, or where that cannot be used the kernel's whole list,
// /proc/locks). Prints, measured in this run:
//  - a write transaction of one song (BEGIN IMMEDIATE, the add, the commit
//    with its flush to disk), as the forms write;
//  - one look, both ways, with the machine's locks as they are and with other
//    processes' locks added (a busy machine);
//  - the share of a transaction the two looks take.
// Usage: bench_writes [transactions] [other locks]   (default 300, 5000)
#include "platform/storage/filelocks.h"
#include "store/fieldnames.h"
#include "store/opentable.h"
#include "store/program.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace cx;

namespace {
// Holds `count` one-byte locks on a file of its own until stdin closes: the
// other processes' locks a busy machine lists.
int holdLocks(const char *path, int count)
{
    const int fd = ::open(path, O_RDWR | O_CREAT, 0600);
    for (int i = 0; i < count; ++i) {
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 2 * i; // apart, so that the kernel keeps them as separate locks
        l.l_len = 1;
        if (::fcntl(fd, F_SETLK, &l) != 0)
            return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

double lookMicroseconds(const std::function<LockHold()> &look, int looks)
{
    QElapsedTimer t;
    t.start();
    int held = 0;
    for (int i = 0; i < looks; ++i)
        held += look() == LockHold::Held;
    const double us = t.nsecsElapsed() / 1e3 / looks;
    if (held != looks)
        std::printf("the locks were not seen held (%d of %d)\n", held, looks);
    return us;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 3 && QByteArray(argv[1]) == "--hold")
        return holdLocks(argv[2], std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    const int transactions = argc > 1 ? std::atoi(argv[1]) : 300;
    const int others = argc > 2 ? std::atoi(argv[2]) : 5000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cantorix.db"));
    ScriptedPrompter prompter;
    Program program(path, prompter);
    if (!openTable(program, TableId::Songs))
        return 1;
    Table &songs = program.table(TableId::Songs);

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < transactions; ++i) {
        WriteTransaction tx(program.database());
        songs.clear();
        songs.buffer().set(mus::Artist, QStringLiteral("Artist %1").arg(i % 97));
        songs.buffer().set(mus::Title, QStringLiteral("Song %1").arg(i));
        if (tx.begun() != StorageCode::NoError || songs.add() != StorageCode::NoError
            || tx.commit() != StorageCode::NoError) {
            std::printf("write failed: %s\n", qPrintable(program.database().error().describe()));
            return 1;
        }
    }
    const double transactionUs = t.nsecsElapsed() / 1e3 / transactions;

    const QByteArray encoded = QFile::encodeName(path);
    // The program's connection made the watch; this is the same one.
    const std::shared_ptr<LockWatch> watch = LockWatch::forFile(encoded, false);
    const auto sentinel = [&] { return watch->hold(); };
    const auto list = [&] { return catalogueLockHold(encoded, false); };
    const double lookUs = lookMicroseconds(sentinel, 20000);
    const double listUs = lookMicroseconds(list, 2000);
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--hold"), dir.filePath(QStringLiteral("others")), QString::number(others)});
    if (!holder.waitForReadyRead(30000))
        return 1;
    const double busyLookUs = lookMicroseconds(sentinel, 20000);
    const double busyListUs = lookMicroseconds(list, 100);
    holder.closeWriteChannel();
    holder.waitForFinished();

    std::printf("write transaction of one song: %.0f us\n", transactionUs);
    std::printf("one look at the sentinel:      %.1f us (%.1f us with %d other locks on the machine)\n", lookUs,
                busyLookUs, others);
    std::printf("one read of /proc/locks:       %.1f us (%.1f us with %d other locks on the machine)\n", listUs,
                busyListUs, others);
    std::printf("two looks per transaction:     %.2f%% of it (%.2f%% with %d other locks; by the list %.2f%%, %.1f%%)\n",
                200.0 * lookUs / transactionUs, 200.0 * busyLookUs / transactionUs, others,
                200.0 * listUs / transactionUs, 200.0 * busyListUs / transactionUs);
    return 0;
}
