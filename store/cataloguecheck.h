#pragma once
// The check of the catalogue after start-up: the engine's full check runs on a
// worker thread with a read-only connection of its own, so no window waits for
// it. When it has found something the user is told on the program's own
// thread: a table whose indexes alone are damaged gets the "Invalid Key"
// question (Yes rebuilds its keys; No leaves the file as it is and the program
// goes on, since it has been working with these keys all along); damage that
// rebuilding keys cannot mend is said plainly. Nothing is written without a Yes.
#include "platform/storage/integritycheck.h"

#include <QObject>
#include <QThread>

#include <memory>

namespace cx {

class Program;

class CatalogueCheck : public QObject
{
    Q_OBJECT
public:
    CatalogueCheck(Program &program, QObject *parent = nullptr);
    ~CatalogueCheck() override;

    void start();
    // Stops a running check within moments and waits for its thread; nothing
    // is reported afterwards. For the program's end.
    void stop();
    bool isRunning() const { return m_thread && m_thread->isRunning(); }
    // The check has ended and its findings have been dealt with.
    bool isFinished() const { return m_finished; }
    const IntegrityReport &report() const { return m_report; }

    // The texts for damage that rebuilding keys cannot mend.
    static QString rowsDamagedText(const QString &table);
    static QString fileDamagedText(const QString &file);

signals:
    void finished();

private:
    void deliver();

    Program &m_program;
    std::unique_ptr<IntegrityCheck> m_check;
    std::unique_ptr<QThread> m_thread;
    IntegrityReport m_report;
    bool m_stopped = false;
    bool m_reported = false;
    bool m_finished = false;
};

} // namespace cx
