#pragma once
// Inside the storage layer only: the engine's connection handle never leaves
// platform/storage, so that nothing above it depends on the engine's interface
// or has to link it.
#include <QString>

struct sqlite3;

namespace cx {

// Opens a connection to the catalogue file and applies what every connection
// of the program shares: extended result codes and the 2-second busy wait. The
// one place where the engine's open is called. Returns the engine's result;
// on failure *db is null.
enum class ConnectionMode { ReadWrite, Create, ReadOnly };
int openConnection(const QString &path, ConnectionMode mode, sqlite3 **db);

} // namespace cx
