#include "store/program.h"

#include "platform/mci/drivefactory.h"
#include "platform/mci/mcisession.h"

#include <QCoreApplication>

#include <algorithm>

namespace cx {

Program::Program(const QString &databasePath, Prompter &prompter) : m_db(databasePath), m_prompter(prompter)
{
    for (TableId id : allTables())
        m_tables.at(static_cast<int>(id)) = std::make_unique<Table>(m_db, tableDecl(id));
    // Without its locks this copy cannot tell what another copy has done to
    // the log and the shared memory meanwhile: every write is refused, and
    // the records, positions and counts held in memory may no longer match
    // the catalogue. Going on would show a failure at each write; ending is
    // what keeps the catalogue safe.
    m_db.setLockLostHandler([this] {
        halt(QCoreApplication::translate(
            "Program", "This copy of the program has lost its lock on the catalogue, so other copies can no longer "
                       "see that it is in use.  To keep the catalogue safe nothing more is written, and the program "
                       "ends now.  Start it again to go on."));
    });
}

Program::~Program() = default;

void Program::halt(const QString &closingMessage)
{
    if (m_halted)
        return;
    m_halted = true;
    m_haltMessage = closingMessage;
    m_prompter.show({QCoreApplication::translate("Program", "Cantorix"), closingMessage, Icon::Exclamation, Ok, Ok});
    if (m_endAction)
        m_endAction();
}

int Program::beginThread()
{
    int number = 1;
    for (const int used : std::as_const(m_threads)) {
        if (used != number)
            break;
        ++number;
    }
    m_threads.insert(std::lower_bound(m_threads.begin(), m_threads.end(), number), number);
    return number;
}

void Program::endThread(int number)
{
    m_threads.removeOne(number);
}

MciSession &Program::cdDrive()
{
    if (!m_cdDrive) {
        auto device = std::make_unique<MciDevice>(cdDriveFactory(), settings.cdDrive);
        m_cdDevice = device.get();
        m_cdDrive = std::make_unique<MciSession>(std::move(device));
    }
    // The preferences may have named another drive since.
    if (m_cdDevice)
        m_cdDevice->setDeviceName(settings.cdDrive);
    return *m_cdDrive;
}

void Program::setCdDrive(std::unique_ptr<MciSession> session)
{
    m_cdDrive = std::move(session);
    m_cdDevice = nullptr;
}

} // namespace cx
