/*
 * Runs a record form from a list and reloads the list after it. run stores the request and clears
 * the response before calling the runner. insert, change and remove first ready the table's
 * buffer, either cleared and preset or with the highlighted record re-read, then run and reload. A
 * halted program gets no reload, and the caller sees false.
 */
#include "lists/formcalls.h"

#include "lists/listcontroller.h"
#include "store/program.h"

namespace cx
{

int ListFormCalls::run(int request)
{
    m_program.request = request;
    m_program.response = Program::NoResponse;
    // With no runner set, the form counts as cancelled, though the request stays stored.
    if (!m_run)
        return Program::Cancelled;
    return m_run();
}

void ListFormCalls::reloadAfter(int response, bool atBuffer)
{
    const qint64 position = m_list.table().position();
    // A position of 0 is taken as no record here, as reloadOn takes it; refresh then reloads
    // around the highlighted row instead.
    if (response == Program::Completed && atBuffer && position != 0)
        m_list.reloadAt(position);
    else
        m_list.refresh();
}

bool ListFormCalls::runAndReload(int request, bool atBuffer)
{
    const int response = run(request);
    if (m_program.halted())
        return false;
    reloadAfter(response, atBuffer);
    return true;
}

bool ListFormCalls::reread(bool watch)
{
    if (m_list.rereadHighlighted(watch) == StorageCode::NoError)
        return true;
    // Gone since the page was read: show the list as it is now.
    m_list.refresh();
    return false;
}

bool ListFormCalls::insert(const std::function<void(Record &)> &preset)
{
    Table &table = m_list.table();
    table.clear();
    if (preset)
        preset(table.buffer());
    return runAndReload(Program::InsertRecord, true);
}

bool ListFormCalls::insertFromHighlighted(int request)
{
    return reread(false) && runAndReload(request, true);
}

bool ListFormCalls::change()
{
    return reread(true) && runAndReload(Program::ChangeRecord, true);
}

bool ListFormCalls::remove()
{
    return reread(true) && runAndReload(Program::DeleteRecord, false);
}

} // namespace cx
