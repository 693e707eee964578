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

// Whether the catalogue at path is held by one process at a time: on a
// network file system (filesystem.h), where the log's shared memory would
// not be shared between machines. Its connections then use the engine's
// "unix-excl" file layer: the first read takes a write lock on the file for
// the whole process, which every other process (on any machine) finds and is
// refused by, while the process's own connections (the import's, the
// checkpoint thread's, the check's) share the file and keep the log's index
// in the process's memory instead of a shared file.
bool heldByOneProcess(const QString &path);

} // namespace cx
