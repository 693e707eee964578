/*
 * Turns storage codes into the texts that messages show. storageCodeText gives each code's fixed
 * text, makeError packs a code and that text into a StorageError without engine details, and
 * describe formats an error as text plus number.
 */
#include "platform/storage/storageerror.h"

namespace cx {

QString storageCodeText(StorageCode code)
{
    switch (code) {
    // NoError has no text, so an ok error formats as " (0)".
    case StorageCode::NoError: return {};
    case StorageCode::FileNotFound: return QStringLiteral("File Not Found");
    case StorageCode::AccessDenied: return QStringLiteral("Access Denied");
    case StorageCode::RecordNotAvailable: return QStringLiteral("Record Not Available");
    case StorageCode::RecordNotFound: return QStringLiteral("Record Not Found");
    case StorageCode::FileNotOpen: return QStringLiteral("File Not Open");
    case StorageCode::DuplicateKey: return QStringLiteral("Creates Duplicate Key");
    case StorageCode::KeysDamaged: return QStringLiteral("Keys Must Be Rebuilt");
    case StorageCode::KeysOutdated: return QStringLiteral("Keys Made Under Other Collation Rules");
    case StorageCode::LayoutDiffers: return QStringLiteral("Record Layout Differs");
    case StorageCode::LayoutDamaged: return QStringLiteral("Record Layout Damaged");
    case StorageCode::TableLocked: return QStringLiteral("File Is Locked");
    case StorageCode::TransactionFailed: return QStringLiteral("Transaction Could Not Begin");
    case StorageCode::NotACatalogue: return QStringLiteral("Invalid Data File");
    case StorageCode::ChangedByOther: return QStringLiteral("Record Changed By Another Station");
    case StorageCode::InvalidCommand: return QStringLiteral("Invalid Command");
    case StorageCode::LockLost: return QStringLiteral("Lock On The Catalogue Lost");
    case StorageCode::InUseElsewhere: return QStringLiteral("Catalogue On A Network Share In Use");
    case StorageCode::SystemError: return QStringLiteral("Database Engine Error");
    }
    // Reached only by a value cast into StorageCode that names none of its members.
    return QStringLiteral("Unknown Error");
}

// The engine's code stays 0 and its message empty, so a SystemError made here describes itself as
// " (0)".
StorageError makeError(StorageCode code) { return StorageError{code, storageCodeText(code), 0, {}}; }

QString StorageError::describe() const
{
    // System errors show the engine's message and result code; other codes show their own text and
    // number, e.g. DuplicateKey gives "Creates Duplicate Key (40)".
    if (isSystem())
        return systemText.trimmed() + QStringLiteral(" (") + QString::number(systemCode) + QLatin1Char(')');
    return text.trimmed() + QStringLiteral(" (") + QString::number(number()) + QLatin1Char(')');
}

} // namespace cx
