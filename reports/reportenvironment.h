#pragma once
// What a report run needs from the windows around it: the criteria window,
// the category pick list, the font dialog, the preview, the current printer
// and where the custom fonts are kept. The shell gives the real windows;
// tests give scripted ones.
#include "platform/report/reportlayout.h"

#include <QString>

#include <functional>
#include <optional>

class QPrinter;

namespace cx
{

class PageQueue;
class Program;

struct ReportEnvironment {
    // The criteria window with its noun; true for OK.
    std::function<bool(const QString &noun)> criteria;
    // The category browse in select mode; true with the chosen category.
    std::function<bool(qint64 &categoryId, QString &category)> chooseCategory;
    // The font dialog, starting from `start`; nothing when cancelled.
    std::function<std::optional<ReportFont>(const ReportFont &start)> chooseFont;
    // Shows the pages; calls done(1) to print them (the list as the preview
    // left it), done(2) otherwise. It may call done before it returns.
    std::function<void(PageQueue &pages, const QString &title, std::function<void(int)> done)>
        preview;
    // The printer chosen in Print Setup; nullptr when there is none.
    QPrinter *printer = nullptr;
    // The main settings file, whose section "Fonts" keeps the custom fonts.
    QString mainSettingsPath;
    // Where page lists make their folders (the system's temporary folder when empty).
    QString pageFolder;
};

} // namespace cx
