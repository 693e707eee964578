#pragma once
// A record form called from a list, and the reload after it, as every list
// window does it: the form runs for the program's request on the table's
// buffer (a new record, one made from the highlighted record, a change or a
// deletion of the highlighted one), and the list then shows what came of
// it. Widget-free.
#include <QtGlobal>

#include <functional>

namespace cx
{

class ListController;
class Program;
class Record;

class ListFormCalls
{
public:
    // Runs the form for program.request on the table's buffer and returns
    // the response.
    using FormRunner = std::function<int()>;

    ListFormCalls(Program &program, ListController &list) : m_program(program), m_list(list) {}

    void setRunner(FormRunner runner) { m_run = std::move(runner); }

    // The form for a new record: the buffer cleared, then `preset` on it.
    bool insert(const std::function<void(Record &)> &preset = {});
    // A new record from the highlighted one's values (re-read first); the
    // request is the copy request or an insert, as the form wants it.
    bool insertFromHighlighted(int request);
    // The highlighted record re-read watched, then changed or deleted. One
    // gone meanwhile runs no form; the list shows what is there now.
    bool change();
    bool remove();

    // The form alone for a request, without a reload.
    int run(int request);
    // After a form: a completed insert or change shows the record in its
    // place (the buffer holds it); a deletion or a cancelled form reloads
    // around the highlighted row (a deleted record's neighbour takes its place).
    void reloadAfter(int response, bool atBuffer);

private:
    bool runAndReload(int request, bool atBuffer);
    bool reread(bool watch);

    Program &m_program;
    ListController &m_list;
    FormRunner m_run;
};

} // namespace cx
