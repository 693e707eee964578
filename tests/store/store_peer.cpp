// Another copy of the program on the same catalogue, running the record
// services, for the tests that need two processes.
#include "platform/storage/filesystem.h"
#include "store/autonumber.h"
#include "store/opentable.h"
#include "store/program.h"
#include "store/recordservices.h"

#include <QCoreApplication>

#include <cstdio>

using namespace cx;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QString mode = args.at(1);
    // network-<mode>: the catalogue's directory taken for one on a network
    // file system, as the test's own copy takes it.
    if (mode.startsWith(QLatin1String("network-"))) {
        setFileSystemProbe([](const QString &) { return FileSystemKind::Network; });
        mode = mode.mid(8);
    }
    ScriptedPrompter prompter;
    // open <db> <times>: starts (opens every table with a new connection) that
    // many times in a row, then ends.
    const int starts = mode == QLatin1String("open") && args.size() > 3 ? args.at(3).toInt() : 1;
    for (int start = 1; start < starts; ++start) {
        Program program(args.at(2), prompter);
        for (TableId id : allTables())
            if (!openTable(program, id))
                return 3;
    }
    Program program(args.at(2), prompter);
    for (TableId id : allTables()) {
        if (!openTable(program, id)) {
            for (const Message &m : std::as_const(prompter.shown))
                std::fprintf(stderr, "peer: %s: %s\n", qPrintable(m.caption), qPrintable(m.text));
            return 3;
        }
    }
    if (mode == QLatin1String("insert-categories")) { // insert-categories <db> <count> <name prefix>
        Table &cat = program.table(TableId::Categories);
        const int count = args.at(3).toInt();
        for (int i = 0; i < count; ++i) {
            cat.clear();
            cat.buffer().set(QStringLiteral("CAT:Category"), QString(args.at(4) + QString::number(i)));
            if (!addWithNextNumber(program, TableId::Categories))
                return 4;
        }
    } else if (mode == QLatin1String("rename-category")) { // rename-category <db> <id> <name>
        Table &cat = program.table(TableId::Categories);
        cat.clear();
        cat.buffer().set(QStringLiteral("CAT:CategoryID"), args.at(3).toLongLong());
        if (cat.get(0) != StorageCode::NoError)
            return 5;
        program.remembered(TableId::Categories) = cat.buffer();
        cat.buffer().set(QStringLiteral("CAT:Category"), args.at(4));
        if (ruleUpdate(program, TableId::Categories) != ServiceDone)
            return 6;
    } else if (mode == QLatin1String("rename-media")) { // rename-media <db> <old> <new>
        Table &media = program.table(TableId::Media);
        media.clear();
        media.buffer().set(QStringLiteral("MED:Media"), args.at(3));
        if (media.get(0) != StorageCode::NoError)
            return 5;
        program.remembered(TableId::Media) = media.buffer();
        media.buffer().set(QStringLiteral("MED:Media"), args.at(4));
        std::printf("ready\n");
        std::fflush(stdout);
        if (ruleUpdate(program, TableId::Media) != ServiceDone)
            return 6;
    }
    for (const Message &m : std::as_const(prompter.shown))
        std::fprintf(stderr, "peer: %s: %s\n", qPrintable(m.caption), qPrintable(m.text));
    return prompter.shown.isEmpty() ? 0 : 7;
}
