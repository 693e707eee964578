#pragma once
// Starts reports as child windows of the frame: gives each run the frame's
// windows (the criteria window, the category browse, the font dialog, the
// preview) and the printer chosen in Print Setup, and puts its progress
// window and its preview into the frame. One launcher lives with the frame.
#include "reports/reportenvironment.h"
#include "reports/songreports.h"

#include <QObject>

namespace cx
{

class MainFrame;
class Program;
struct ReportDefinition;

class ReportLauncher : public QObject
{
    Q_OBJECT
public:
    ReportLauncher(Program &program, MainFrame &frame);

    // The frame's launcher, made on first use.
    static ReportLauncher *of(Program &program, MainFrame &frame);

    // Runs the report; returns when its progress window is up, or at once when
    // it ended before (criteria cancelled, a table that could not be opened).
    void start(std::shared_ptr<const ReportDefinition> definition);
    void startSongReport(SongReport report);

    ReportEnvironment &environment() { return m_env; }

private:
    Program &m_program;
    MainFrame &m_frame;
    ReportEnvironment m_env;
};

} // namespace cx
