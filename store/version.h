#pragma once
#include "store/buildconfig.h"

#include <QCoreApplication>
#include <QString>

namespace cx {
// The program version recorded in the main settings file at every start and
// shown by the splash and the about box: project(... VERSION) of the top
// CMakeLists.txt, through the generated store/buildconfig.h.
inline QString programVersion() { return QStringLiteral(CANTORIX_VERSION); }
inline QString versionCaption()
{
    return QCoreApplication::translate("Version", "Version %1").arg(programVersion());
}
// The application id: the installed desktop entry is <id>.desktop and the
// icon <id>.svg; the running program gives it to the window system.
inline QString applicationId() { return QStringLiteral(CANTORIX_APP_ID); }
} // namespace cx
