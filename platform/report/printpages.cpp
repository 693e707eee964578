/*
 * Sends the pages of a page list to a QPrinter, for paper or a PDF file, and checks beforehand
 * whether the printer can take them. printPages checks the printer with printerProblem, sets full
 * page, orientation, title and copies for the job, then loads each page file in turn and draws it
 * with one PagePainter, so fonts and pictures are shared across pages. PrinterSettings puts the
 * printer's own settings back on every way out. savePagesAsPdf sets up a PDF printer sized from
 * the first page and runs the same path.
 */
#include "platform/report/printpages.h"

#include "platform/report/pageimage.h"
#include "platform/report/pagepainter.h"
#include "platform/report/pagequeue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <cstring>

namespace cx
{

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintPages", text);
}

// Whether the print system takes jobs for the queue now. The toolkit hands a
// job over without looking at the answer, so a job for a queue that refuses
// jobs would be lost without a word; the queue is asked first.
bool queueTakesJobs(const QString &name)
{
    // A name the print system does not know gives null.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest)
        return true; // not a queue of this print system: nothing more to know
    const char *accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // Only the value "false" refuses; a missing option counts as taking jobs.
    const bool takes = !accepting || std::strcmp(accepting, "false") != 0;
    cupsFreeDests(1, dest);
    return takes;
}

QString printerTitle(const QPrinter &printer)
{
    // Messages name the output file for PDF output and the queue otherwise.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QDir::toNativeSeparators(printer.outputFileName());
    return printer.printerName();
}

// The printer's settings a job changes, put back when it ends.
class PrinterSettings
{
public:
    explicit PrinterSettings(QPrinter &printer)
        : m_printer(printer), m_copies(printer.copyCount()), m_collate(printer.collateCopies()),
          m_fullPage(printer.fullPage()), m_orientation(printer.pageLayout().orientation()),
          m_docName(printer.docName())
    {
    }
    ~PrinterSettings()
    {
        m_printer.setCopyCount(m_copies);
        m_printer.setCollateCopies(m_collate);
        m_printer.setFullPage(m_fullPage);
        m_printer.setPageOrientation(m_orientation);
        m_printer.setDocName(m_docName);
    }

private:
    QPrinter &m_printer;
    int m_copies;
    bool m_collate;
    bool m_fullPage;
    QPageLayout::Orientation m_orientation;
    QString m_docName;
};

} // namespace

bool printerMakesCopies(const QPrinter &printer)
{
    // PDF output never gets a copy count here, so its copies are made by sending the pages again.
    return printer.outputFormat() == QPrinter::NativeFormat && printer.supportsMultipleCopies();
}

QString printerProblem(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        if (file.isEmpty())
            return tr("No printer is set up. Choose a printer, or printing to a file, with File, "
                      "Print Setup.");
        const QFileInfo info(file);
        const QFileInfo folder(info.absolutePath());
        // The folder must be a writable directory, and a file already there must itself be
        // writable.
        if (!folder.isDir() || !folder.isWritable() || (info.exists() && !info.isWritable()))
            return tr("The file %1 cannot be written.").arg(QDir::toNativeSeparators(file));
        return {};
    }
    const QString name = printer.printerName();
    // The name must be one the system lists now; this comes before isValid and before the queue is
    // asked.
    if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name))
        return tr("The printer %1 is not available.").arg(name.isEmpty() ? tr("(none)") : name);
    if (!printer.isValid())
        return tr("The printer %1 cannot print now.").arg(name);
    if (!queueTakesJobs(name))
        return tr("The printer %1 does not take jobs now. Let it take jobs again, or choose "
                  "another printer with "
                  "File, Print Setup.")
            .arg(name);
    return {};
}

QString printPages(const PageQueue &pages, QPrinter &printer, int copies, bool collate,
                   const QString &jobTitle)
{
    // An empty list prints nothing and reports no problem.
    if (pages.isEmpty())
        return {};
    const QString problem = printerProblem(printer);
    if (!problem.isEmpty())
        return problem;
    // Zero or negative counts print one copy.
    copies = qMax(1, copies);

    PrinterSettings keep(printer);
    // The pages are laid out from the paper's corner, in the orientation of
    // the first page.
    PageImage page;
    QString error;
    if (!page.load(pages.fileName(0), &error))
        return error;
    printer.setFullPage(true);
    // Wider than high prints landscape: a page of 11000 by 8500 units, 11 by 8.5 inches, is
    // landscape.
    printer.setPageOrientation(page.size().width() > page.size().height() ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    if (!jobTitle.isEmpty())
        printer.setDocName(jobTitle);

    // Copies the printer makes itself; the rest are pages sent again.
    int sets = copies;
    // With 3 copies on a printer that makes copies, the job goes once with a copy count of 3;
    // otherwise sets stays 3 and the pages go three times.
    if (copies > 1 && printerMakesCopies(printer)) {
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        sets = 1;
    } else {
        printer.setCopyCount(1);
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return tr("The printer %1 could not start the report.").arg(printerTitle(printer));
    PagePainter drawer;
    const int count = pages.count();
    // Collated sends whole runs: 3 sets of pages 1 and 2 print 1, 2, 1, 2, 1, 2; uncollated
    // repeats each page instead: 1, 1, 1, 2, 2, 2.
    const int outer = collate ? sets : 1;
    const int inner = collate ? 1 : sets;
    bool first = true;
    // Last page first when the printer is set so (its output stacks face up).
    const bool reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    for (int set = 0; set < outer; ++set) {
        for (int i = 0; i < count; ++i) {
            const int n = reverse ? count - 1 - i : i;
            // Each page is read from its file when reached, so one page is held at a time; a
            // failed load aborts the job with the load's own message.
            if (!page.load(pages.fileName(n), &error)) {
                printer.abort();
                painter.end();
                return error;
            }
            for (int copy = 0; copy < inner; ++copy) {
                // newPage is called only between sheets, not before the first, so no blank sheet
                // leads the job.
                if (!first && !printer.newPage()) {
                    printer.abort();
                    painter.end();
                    return tr("The printer %1 refused the next page.").arg(printerTitle(printer));
                }
                first = false;
                // The transform is reset and scaled for each sheet before drawing.
                PagePainter::beginPage(painter, printer);
                // The count passed fills each page's page-count mark with the number of pages in
                // the list, copies not counted.
                drawer.paint(painter, page, count);
            }
        }
    }
    // A painter that fails to end, or a printer left in its error state, means the job was not
    // taken.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return tr("The printer %1 did not take the report.").arg(printerTitle(printer));
    return {};
}

QString savePagesAsPdf(const PageQueue &pages, const QString &path, const QString &title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Letter stays when there are no pages, or the first cannot be read or has no size.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    if (!pages.isEmpty()) {
        PageImage first;
        if (first.load(pages.fileName(0))) {
            const QSize s = first.size();
            // The shorter side becomes the width, so the paper is given portrait and printPages
            // turns it from the first page's shape: 11000 by 8500 gives 8.5 by 11 inches, printed
            // landscape.
            const QSizeF inches(qMin(s.width(), s.height()) / 1000.0,
                                qMax(s.width(), s.height()) / 1000.0);
            if (!inches.isEmpty())
                printer.setPageSize(QPageSize(inches, QPageSize::Inch));
        }
    }
    return printPages(pages, printer, 1, true, title);
}

} // namespace cx
