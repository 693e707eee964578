/*
 * Turns a message id, the last storage error and up to two texts into the caption, text, icon and
 * buttons of a standard dialog, and shows it. standardMessage picks the error to report (a saved
 * one first, else the database's own), consumes the saved one and describes it. It then hands
 * everything to standardMessageText, which chooses the wording for each id and fills its
 * placeholders. The prompter shows the result and its answer is returned. Each helper fixes the
 * icon, and error also fixes the buttons.
 */
#include "store/standardmessage.h"

#include "store/program.h"

#include <QCoreApplication>

namespace cx {

namespace {
// Every text here is translated in the context "StandardMessage".
Message error(const QString &caption, const QString &text)
{
    // An error dialog has the single Ok button, which is also the def button, so the only answer
    // it offers is Ok.
    return {caption, text, Icon::Exclamation, Ok, Ok};
}
// Question icon with the caller's buttons and default; used for the confirmations (rebuild the
// key, cancel, delete).
Message question(const QString &caption, const QString &text, Buttons buttons, Button def)
{
    return {caption, text, Icon::Question, buttons, def};
}
// Same buttons as question but with the exclamation icon, for the retry prompts after a failed
// save, delete or numbering.
Message choice(const QString &caption, const QString &text, Buttons buttons, Button def)
{
    return {caption, text, Icon::Exclamation, buttons, def};
}
} // namespace

// err is the described storage error, empty when there was none; changedByOther only matters for
// UpdateError. Cases without a slot for text1 or text2 ignore them, and each template is
// translated before arg fills it, so translations keep the %n markers.
Message standardMessageText(MessageId id, const QString &err, bool changedByOther, const QString &rawText1,
                            const QString &rawText2)
{
    // Both texts are trimmed first, so padded file or field names leave no blanks inside the
    // sentence, and the ProcessError test still matches "Put" given with trailing spaces.
    const QString text1 = rawText1.trimmed();
    const QString text2 = rawText2.trimmed();
    switch (id) {
    // arg(err, text1) fills %1 and %2 in one pass, so a percent sign inside the error description
    // or the name is not taken for a placeholder.
    case MessageId::InvalidFile:
        return error(QCoreApplication::translate("StandardMessage", "Invalid File"),
                     QCoreApplication::translate("StandardMessage",
                                                 "Error: (%1) accessing %2.  Press OK to end this application.")
                         .arg(err, text1));
    // The only case whose default button is Yes: pressing Enter agrees to rebuild the key.
    case MessageId::InvalidKey:
        return question(QCoreApplication::translate("StandardMessage", "Invalid Key"),
                        QCoreApplication::translate("StandardMessage",
                                                    "%1 key file is invalid.  Do you want to rebuild the key?")
                            .arg(text1),
                        Yes | No, Yes);
    case MessageId::KeyRebuildError:
        return error(QCoreApplication::translate("StandardMessage", "Key Rebuild Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "Error: (%1) repairing key for %2.  Press OK to end this application.")
                         .arg(err, text1));
    case MessageId::CreateError:
        return error(QCoreApplication::translate("StandardMessage", "File Creation Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "Error: (%1) creating %2.  Press OK to end this application.")
                         .arg(err, text1));
    case MessageId::CreatedOpenError:
        return error(QCoreApplication::translate("StandardMessage", "File Creation Error"),
                     QCoreApplication::translate(
                         "StandardMessage", "Error: (%1) opening created file:%2.  Press OK to end this application.")
                         .arg(err, text1));
    // The template has a single slot after "between", so text2 must carry both bounds as one
    // phrase.
    case MessageId::RangeError:
        return error(QCoreApplication::translate("StandardMessage", "Range Error"),
                     QCoreApplication::translate("StandardMessage", "The value of %1 must be between %2.")
                         .arg(text1, text2));
    case MessageId::NotInFile:
        return error(QCoreApplication::translate("StandardMessage", "Field Contents Error"),
                     QCoreApplication::translate("StandardMessage", "The value for %1 must be found in the %2 file.")
                         .arg(text1, text2));
    case MessageId::UpdateRestricted:
        return error(QCoreApplication::translate("StandardMessage", "Referential Integrity Update Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "This record is referenced from the file %1.  Linking field(s) have "
                                                 "been restricted from change and have been reset to original values.")
                         .arg(text1));
    case MessageId::DeleteRestricted:
        return error(QCoreApplication::translate("StandardMessage", "Referential Integrity Delete Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "This record is referenced from the file %1.  This record cannot be "
                                                 "deleted while these references exist.")
                         .arg(text1));
    case MessageId::InsertError:
        return error(QCoreApplication::translate("StandardMessage", "Record Insert Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "An error was experienced during the update of record.  Error: %1.")
                         .arg(err));
    // With changedByOther set, or with no error text to show (for instance when the database
    // reports no error at all), the message blames another station; otherwise it quotes the error,
    // with text1 given as the probable cause.
    case MessageId::UpdateError:
        if (changedByOther || err.isEmpty())
            return error(QCoreApplication::translate("StandardMessage", "Update Operation Error"),
                         QCoreApplication::translate("StandardMessage", "This record was changed by another station."));
        return error(QCoreApplication::translate("StandardMessage", "Update Operation Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "An error (%1) was experienced when attempting to update a record "
                                                 "from the file.  Probable Cause: %2.")
                         .arg(err, text1));
    // Three answers with Cancel as default, so an accidental Enter neither saves again nor gives
    // up the change.
    case MessageId::RetryChange:
        return choice(QCoreApplication::translate("StandardMessage", "Record Update Error"),
                      QCoreApplication::translate(
                          "StandardMessage",
                          "An error was experienced changing this record.  Do you want to try to save again?"),
                      Yes | No | Cancel, Cancel);
    case MessageId::DeleteError:
        return error(QCoreApplication::translate("StandardMessage", "Delete Operation Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "An error (%1) was experienced when attempting to delete a record "
                                                 "from the file %2.")
                         .arg(err, text1));
    // Shares the caption and button set of RetryChange; only the text names the deletion.
    case MessageId::RetryDelete:
        return choice(QCoreApplication::translate("StandardMessage", "Record Update Error"),
                      QCoreApplication::translate(
                          "StandardMessage",
                          "An error was experienced deleting this record.  Do you want to try to save again?"),
                      Yes | No | Cancel, Cancel);
    case MessageId::ChangeNotAllowed:
        return error(QCoreApplication::translate("StandardMessage", "Invalid Request"),
                     QCoreApplication::translate("StandardMessage",
                                                 "This procedure was called to change a record, however changes are "
                                                 "not allowed for this procedure.  Press OK to return to the calling "
                                                 "procedure"));
    case MessageId::DeleteNotAllowed:
        return error(QCoreApplication::translate("StandardMessage", "Invalid Request"),
                     QCoreApplication::translate("StandardMessage",
                                                 "This procedure was called to delete a record, however deletions are "
                                                 "not allowed for this procedure.  Press OK to return to the calling "
                                                 "procedure"));
    // Default No, so an accidental Enter does not confirm the cancel.
    case MessageId::ConfirmCancel:
        return question(QCoreApplication::translate("StandardMessage", "Update Cancelled"),
                        QCoreApplication::translate("StandardMessage", "Are you sure you want to cancel?"), Yes | No,
                        No);
    case MessageId::DuplicateKey:
        return error(QCoreApplication::translate("StandardMessage", "Duplicate Key Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "Adding this record creates a duplicate entry for the key:%1")
                         .arg(text1));
    // Retry and Cancel only, Cancel by default; err carries the error of the failed numbering.
    case MessageId::AutoNumberFailed:
        return choice(QCoreApplication::translate("StandardMessage", "Auto Increment Error"),
                      QCoreApplication::translate("StandardMessage",
                                                  "Attempts to automatically number this record have failed.  Error: "
                                                  "%1.")
                          .arg(err),
                      Retry | Cancel, Cancel);
    case MessageId::OpenError:
        return error(QCoreApplication::translate("StandardMessage", "File Access Error"),
                     QCoreApplication::translate("StandardMessage", "File (%1) could not be opened.  Error: %2.")
                         .arg(text1, err));
    // The match is exact and case-sensitive after trimming, so "put" or a blank text2 gets the
    // DELETE wording.
    case MessageId::ProcessError:
        // text2 says which step failed: "Put" (not shown), else the delete.
        if (text2 == u"Put")
            return error(QCoreApplication::translate("StandardMessage", "Process PUT Error"),
                         QCoreApplication::translate("StandardMessage",
                                                     "An error was experienced when making changes to the %1 file.  "
                                                     "Error: %2")
                             .arg(text1, err));
        return error(QCoreApplication::translate("StandardMessage", "Process DELETE Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "An error was experienced when deleting a record from the %1 file.  "
                                                 "Error: %2")
                         .arg(text1, err));
    // Confirms with Ok rather than Yes; Cancel is the default, so Enter does not delete.
    case MessageId::ConfirmDelete:
        return question(QCoreApplication::translate("StandardMessage", "Confirm Delete"),
                        QCoreApplication::translate("StandardMessage",
                                                    "You've selected to delete the highlighted record.  Press OK to "
                                                    "confirm deletion of this record."),
                        Ok | Cancel, Cancel);
    // Example: text2 "Delete" and text1 "Songs" read "...frame the delete transaction on Songs.
    // Delete transaction cancelled.", with the lower-case copy mid-sentence and the given form
    // starting the next sentence.
    case MessageId::TransactionError:
        // text2 is the operation ("Delete", "Update"), named twice.
        return error(QCoreApplication::translate("StandardMessage", "Transaction Framing Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "Error: (%1) attempting to frame the %2 transaction on %3.  %4 "
                                                 "transaction cancelled.")
                         .arg(err, text2.toLower(), text1, text2));
    case MessageId::RecordRetrievalError:
        return error(QCoreApplication::translate("StandardMessage", "Record Retrieval Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "Error: (%1) attempting to access a record from the %2 file.  "
                                                 "Returning to previous window.")
                         .arg(err, text1));
    case MessageId::ViewOpenError:
        return error(QCoreApplication::translate("StandardMessage", "View Open Error"),
                     QCoreApplication::translate("StandardMessage",
                                                 "Error: (%1) attempting to open the current VIEW.\nFilter and Range "
                                                 "Limits ignored.\n\nRelated File: %2")
                         .arg(err, text1));
    case MessageId::ChangedRecordShown:
        return error(QCoreApplication::translate("StandardMessage", "Record Was Not Updated"),
                     QCoreApplication::translate("StandardMessage",
                                                 "This record was changed by another station. Those changes will now "
                                                 "be displayed. Use the Ditto Button or Ctrl+' to recall your changes."));
    }
    // An id with no case above reaches here and yields a default constructed Message.
    return {};
}

// Shows the standard message for id and returns the button the prompter reports.
Button standardMessage(Program &program, MessageId id, const QString &text1, const QString &text2)
{
    // A saved error, when present, is reported instead of the database's current error.
    const StorageError err = program.savedError.value_or(program.database().error());
    // Cleared right after reading, so a saved error is shown once and the next message falls back
    // to the database's error.
    program.savedError.reset();
    // No text for a clean status: UpdateError then reads as a change by another station, and the
    // other templates get an empty error slot.
    const QString described = err.ok() ? QString() : err.describe();
    return program.prompter().show(
        standardMessageText(id, described, err.code == StorageCode::ChangedByOther, text1, text2));
}

} // namespace cx
