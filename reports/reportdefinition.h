#pragma once
// What one report procedure is: the table and key it reads, the criteria
// noun and selection field, the record filter, the layout, whether it offers
// a custom font or asks whether to preview, and its Brief twin. The report
// run (reportrun.h) does the rest, the same for every report.
#include "platform/report/reportlayout.h"
#include "platform/storage/record.h"
#include "store/tables.h"

#include <QString>

#include <functional>
#include <memory>

namespace cx
{

class Program;

// A table read beside the driving one: the first record of `key` whose
// first component equals the driving record's `fromField`. A record with no
// match shows the joined fields blank.
struct ReportJoin {
    TableId table;
    QString fromField; // in the driving table, e.g. "MUS:CategoryID"
    QString key;       // in the joined table, e.g. "CAT:KeyCategoryID"
};

// What a layout may depend on besides the report itself.
struct ReportContext {
    QString title;      // a computed title ("Music in Rock Category"), or empty
    QString udkCaption; // the user's name for the user-defined key field
};

struct ReportDefinition {
    // The procedure's name; also the suffix of its four custom-font keys.
    QString name;
    TableId table = TableId::Songs;
    QString key;
    // The criteria window's noun ("artists"); none: the report shows no
    // criteria window.
    std::function<QString(const ReportContext &)> noun;
    // The field whose start the selection text is compared with; numbers
    // compare as their decimal text.
    QString selectionField;
    bool customFont = false;
    // Asks "Do you wish to PREVIEW this Report?" instead of using the
    // criteria's Preview check box.
    bool asksPreview = false;
    // The category browse chooses a category first; only its records are read
    // (the key's first component) and the title names it. A Brief twin run
    // from its Standard member takes the category chosen there.
    bool choosesCategory = false;
    QList<ReportJoin> joins;
    // False skips the record (it still counts for the progress).
    std::function<bool(const Record &)> recordFilter;
    // False leaves out a record that passed the filter and the selection.
    std::function<bool(const Record &)> printCondition;
    std::function<ReportLayout(const ReportContext &)> layout;
    // The Standard member's Brief twin, run when the criteria ask for "Brief".
    std::shared_ptr<const ReportDefinition> brief;
};

// The names under which a report's layout reads the run's own values.
namespace reportvalue
{
inline QString date()
{
    return QStringLiteral("Report:Date"); // the day the run started (day number)
}
inline QString title()
{
    return QStringLiteral("Report:Title"); // the computed title
}
} // namespace reportvalue

} // namespace cx
