#include "store/recordform.h"

#include "platform/storage/transaction.h"
#include "store/autonumber.h"
#include "store/opentable.h"
#include "store/program.h"
#include "store/recordservices.h"
#include "store/standardmessage.h"

namespace cx {

RecordForm::RecordForm(Program &program, TableId table, bool fromForm)
    : m_program(program), m_table(table), m_fromForm(fromForm)
{
}

RecordForm::~RecordForm()
{
    if (!m_ended)
        cancel();
    for (TableId id : std::as_const(m_opened))
        closeTable(m_program, id);
}

bool RecordForm::start(const QList<TableId> &otherTables)
{
    m_request = m_program.request;
    m_program.request = Program::NoRequest;
    m_program.response = Program::NoResponse;
    QList<TableId> tables{m_table};
    tables << otherTables;
    for (TableId id : std::as_const(tables)) {
        if (!openTable(m_program, id)) {
            end(Program::Cancelled);
            return false;
        }
        m_opened << id;
    }
    Table &table = m_program.table(m_table);
    m_program.remembered(m_table) = table.buffer();

    if (m_request == Program::InsertRecord) {
        // A numbered record is added at once, so its number is taken while the
        // form is open; a record without a number (a media format) is added
        // only on OK, so a form left open never leaves a blank row behind.
        if (numbersOnInsert(m_table)) {
            int taken = -1;
            if (!addWithNextNumber(m_program, m_table, &taken)) {
                if (taken >= 0) {
                    if (m_keyTakenMessage)
                        m_keyTakenMessage(taken);
                    else
                        standardMessage(m_program, MessageId::DuplicateKey,
                                        table.decl().fullName(table.decl().keys.at(taken).name));
                }
                end(Program::Cancelled);
                return false;
            }
            m_added = table.position();
        }
    } else if (m_request == Program::DeleteRecord) {
        bool deleted = false;
        if (standardMessage(m_program, MessageId::ConfirmDelete) == Ok) {
            deleted = ruleDelete(m_program, m_table) == ServiceDone;
            while (!deleted && standardMessage(m_program, MessageId::RetryDelete) == Yes)
                deleted = ruleDelete(m_program, m_table) == ServiceDone;
        }
        end(deleted ? Program::Completed : Program::Cancelled);
        return false;
    }
    m_original = std::make_unique<Record>(table.buffer());
    return true;
}

RecordForm::OkResult RecordForm::ok()
{
    m_program.lastSaved(m_table) = m_program.table(m_table).buffer();
    return m_request == Program::InsertRecord ? insertOk() : changeOk();
}

RecordForm::OkResult RecordForm::insertOk()
{
    Table &table = m_program.table(m_table);
    const StorageCode code = m_added ? table.put() : table.add();
    if (code == StorageCode::NoError) {
        m_added = 0;
        end(Program::Completed);
        return OkResult::Close;
    }
    if (code == StorageCode::DuplicateKey) {
        // Name the first unique key, in the table's key order, that the record would duplicate.
        const TableDecl &d = table.decl();
        for (int k = 0; k < d.keys.size(); ++k) {
            if (d.keys.at(k).unique && table.isDuplicate(k)) {
                standardMessage(m_program, MessageId::DuplicateKey, d.fullName(d.keys.at(k).name));
                return OkResult::StayOnFirstField;
            }
        }
    }
    standardMessage(m_program, MessageId::InsertError);
    return OkResult::StayOnFirstField;
}

RecordForm::OkResult RecordForm::changeOk()
{
    Table &table = m_program.table(m_table);
    if (m_original && table.buffer() == *m_original) {
        end(Program::Completed);
        return OkResult::Close;
    }
    for (;;) {
        switch (ruleUpdate(m_program, m_table, m_fromForm)) {
        case ServiceDone:
            end(Program::Completed);
            return OkResult::Close;
        case ServiceChangedByOther:
            // The other copy's version is the one now stored: the next write
            // compares its link values with that one, not with the version the
            // form opened, or a renaming it already passed on would be missed.
            m_original = std::make_unique<Record>(table.buffer());
            m_program.remembered(m_table) = table.buffer();
            return OkResult::Redisplay;
        case ServiceFailed:
            switch (standardMessage(m_program, MessageId::RetryChange)) {
            case Yes:
                continue;
            case No:
                end(Program::Cancelled);
                return OkResult::Close;
            default:
                return OkResult::StayOnFirstField;
            }
        }
    }
}

void RecordForm::cancel()
{
    if (m_added) {
        // The record added when the form opened must not stay behind. When it
        // does (the delete failed), the user is told, naming the table: a
        // blank numbered record left unseen would turn up in every list.
        Table &table = m_program.table(m_table);
        WriteTransaction tx(m_program.database());
        StorageCode code = tx.begun();
        if (code == StorageCode::NoError)
            code = table.reget(m_added);
        if (code == StorageCode::NoError && m_beforeCancelDelete)
            code = m_beforeCancelDelete();
        if (code == StorageCode::NoError)
            code = table.remove();
        if (code == StorageCode::NoError)
            code = tx.commit();
        // Not found: another copy has deleted it already, and nothing stays.
        if (code != StorageCode::NoError && code != StorageCode::RecordNotFound
            && code != StorageCode::RecordNotAvailable) {
            m_program.savedError = table.error();
            tx.rollback();
            standardMessage(m_program, MessageId::DeleteError, table.label());
        }
        m_added = 0;
    }
    end(Program::Cancelled);
}

bool RecordForm::ditto(int field)
{
    const std::optional<Record> &saved = m_program.lastSaved(m_table);
    if (!saved)
        return false;
    m_program.table(m_table).buffer().setValue(field, saved->value(field));
    return true;
}

void RecordForm::end(int response)
{
    m_program.response = response;
    m_ended = true;
}

} // namespace cx
