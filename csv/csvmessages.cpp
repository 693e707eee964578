/*
 * Builds the shared "Error #" text from a number and a trimmed message, chooses which number and
 * text a storage error shows, and checks a typed picture, warning through the prompter when the
 * picture is refused.
 */
#include "csv/csvmessages.h"

#include "platform/storage/storageerror.h"
#include "platform/ui/prompter.h"

#include <QCoreApplication>

namespace cx {

QString errorNumberText(int code, const QString &text)
{
    return QCoreApplication::translate("cx::CsvMessages", "Error #%1 - %2")
        .arg(QString::number(code), text.trimmed());
}

QString errorNumberText(const StorageError &error)
{
    // An error from the system shows the system's own code and text instead of the storage number.
    if (error.isSystem())
        return errorNumberText(error.systemCode, error.systemText);
    return errorNumberText(error.number(), error.text);
}

bool pictureAccepted(Prompter &prompter, const QString &picture)
{
    // Leading blanks are trimmed, so a picture may start with blanks before the "@".
    if (picture.trimmed().startsWith(u'@'))
        return true;
    prompter.show({QCoreApplication::translate("cx::CsvMessages", "Invalid Picture!"),
                   QCoreApplication::translate("cx::CsvMessages", "Pictures must begin with \"@\""),
                   Icon::Exclamation, Ok, Ok});
    return false;
}

} // namespace cx
