#pragma once
// The program-wide state: the catalogue connection, one record buffer and use
// count per table declaration, the saved storage error, request and response,
// and the way the program ends after a fatal message. Passed to every window
// and process instead of living in globals.
#include "platform/storage/database.h"
#include "platform/storage/table.h"
#include "platform/ui/prompter.h"
#include "store/settings.h"
#include "store/tables.h"

#include <QList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace cx {

class MciDevice;
class MciSession;

class Program
{
public:
    Program(const QString &databasePath, Prompter &prompter);
    ~Program();

    Database &database() { return m_db; }
    Table &table(TableId id) { return *m_tables.at(static_cast<int>(id)); }
    int &useCount(TableId id) { return m_useCounts.at(static_cast<int>(id)); }
    Prompter &prompter() { return m_prompter; }

    // A fatal failure: shows the closing message, then runs the end action.
    // The running program's action ends the process there and then, so no
    // window, form or loop below the failure runs again and nothing more is
    // written. Without an action (the tests) the halt is only recorded:
    // halted() becomes true and callers unwind without touching anything.
    void halt(const QString &closingMessage);
    bool halted() const { return m_halted; }
    QString haltMessage() const { return m_haltMessage; }
    // What ends the program after the closing message; it is not expected to
    // return, and when it does the halt stays recorded.
    void setEndAction(std::function<void()> action) { m_endAction = std::move(action); }

    // Rebuilds a table's keys (Table::build). The shell installs one that shows
    // the progress window for a large table; without one the rebuild runs at
    // once. Returns the rebuild's result.
    std::function<StorageCode(Table &)> keyRebuilder;
    [[nodiscard]] StorageCode rebuildKeys(Table &table) { return keyRebuilder ? keyRebuilder(table) : table.build(); }

    // The error a record service keeps until its message is shown.
    std::optional<StorageError> savedError;

    // The preferences as the settings load left them, and the report criteria.
    Settings settings;
    ReportCriteria criteria;

    // The line to the CD drive (or disc image) the CDDrive setting names, made
    // when first asked for; the setting as it stands is taken at each open of
    // the drive. Every window talks to the drive through it.
    MciSession &cdDrive();
    // Another line in its place: tests use scripted drives and clocks of their own.
    void setCdDrive(std::unique_ptr<MciSession> session);

    // The last record completed in a form, per table: Ctrl+' recalls a field from it.
    std::optional<Record> &lastSaved(TableId id) { return m_lastSaved.at(static_cast<int>(id)); }
    // The record as a form opened it for change: link values are compared with it.
    std::optional<Record> &remembered(TableId id) { return m_remembered.at(static_cast<int>(id)); }

    // Request to a form and the form's response.
    enum Request { NoRequest = 0, InsertRecord = 1, ChangeRecord = 2, DeleteRecord = 3, CopyRecord = 4 };
    enum Response { NoResponse = 0, Completed = 1, Cancelled = 2 };
    int request = NoRequest;
    int response = NoResponse;

    // The owner number of the album wizards' track rows (AW:Instance), under
    // the name filter expressions know it by. A song form sets it to the
    // number of the window it runs in before it may start a wizard; a wizard
    // reads it as it opens and keeps it for its life, since another song form
    // may set it again meanwhile.
    qint64 threadInstance = 0;
    // The numbers of the windows running now (song browses, wizards): the
    // lowest free one is given out and taken back when the window goes, so a
    // wizard that gets the number of a closed one finds the track rows that
    // one left behind, while two wizards open at once never share rows.
    int beginThread();
    void endThread(int number);

    // The comma-separated file last imported or exported: the file dialogs open there.
    QString csvFileName;

private:
    Database m_db;
    Prompter &m_prompter;
    std::array<std::unique_ptr<Table>, kTableCount> m_tables;
    std::array<int, kTableCount> m_useCounts{};
    std::array<std::optional<Record>, kTableCount> m_lastSaved;
    std::array<std::optional<Record>, kTableCount> m_remembered;
    bool m_halted = false;
    QString m_haltMessage;
    std::function<void()> m_endAction;
    QList<int> m_threads; // numbers in use, ascending
    std::unique_ptr<MciSession> m_cdDrive;
    MciDevice *m_cdDevice = nullptr; // the device of m_cdDrive when the program made it
};

} // namespace cx
