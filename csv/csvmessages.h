#pragma once
// The texts the import and the export share: file and storage errors as
// "Error #" with the error's number, " - " and its text, and the check of a
// typed picture.
#include <QString>

namespace cx {

class Prompter;
struct StorageError;

// Whether a picture typed into "Enter Picture..." may be taken: it must begin
// with "@"; when it does not, the message says so.
bool pictureAccepted(Prompter &prompter, const QString &picture);

QString errorNumberText(int code, const QString &text);
// For a storage error, the engine's own number and text when it is the engine's.
QString errorNumberText(const StorageError &error);

} // namespace cx
