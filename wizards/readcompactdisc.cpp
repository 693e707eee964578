#include "wizards/readcompactdisc.h"

#include "wizards/compactdiscreader.h"
#include "wizards/readingprogresswindow.h"

namespace cx
{

bool readCdIdentifier(Program &program, QWidget *parent)
{
    return readCompactDisc(program, true, false, 0, parent);
}

bool loadSongsFromCd(Program &program, QWidget *parent)
{
    return readCompactDisc(program, false, false, 0, parent);
}

bool readCdIntoWizard(Program &program, qint64 owner, QWidget *parent)
{
    return readCompactDisc(program, false, true, owner, parent);
}

bool readCompactDisc(Program &program, bool identifierOnly, bool forWizard, qint64 owner,
                     QWidget *parent)
{
    // The read's progress reaches the window through a weak reference: it is
    // gone before the caller goes on, and anything the drive thread still
    // sends after that is dropped.
    auto window = std::make_shared<ReadingProgressWindow>(parent);
    CompactDiscReader reader(program);
    reader.setProgress(window);
    reader.setWizardOwner(owner);
    return reader.read(identifierOnly, forWizard);
}

} // namespace cx
