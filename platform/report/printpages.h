#pragma once
// Sending a page list to a printer (CUPS through QPrinter, or a PDF file),
// with copies and collation, and the printer questions a report asks.
#include <QString>

class QPrinter;

namespace cx
{

class PageQueue;

// Whether the printer makes several copies of a job by itself. When it does
// not (a PDF file, some queues), printPages repeats the pages instead.
bool printerMakesCopies(const QPrinter &printer);

// Why the printer cannot take a job now, or empty when it can: a queue that
// no longer exists or does not take jobs, no queue at all and no file chosen,
// a PDF file that cannot be written.
QString printerProblem(const QPrinter &printer);

// Prints every page of the list `copies` times: collated, whole sets one
// after the other; otherwise each page `copies` times in a row; last page
// first when the printer's page order says so. The printer's
// own copy count is used when it makes copies itself, and put back after.
// Returns empty on success, else what went wrong (nothing more is printed).
QString printPages(const PageQueue &pages, QPrinter &printer, int copies = 1, bool collate = true,
                   const QString &jobTitle = {});

// The pages as one PDF file at `path`; empty on success, else the reason.
QString savePagesAsPdf(const PageQueue &pages, const QString &path, const QString &title = {});

} // namespace cx
