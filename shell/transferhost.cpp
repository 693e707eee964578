/*
 * Builds the TransferHost handed to the import and export windows; its lambdas hold the frame by
 * reference, so the frame must outlive every copy of the host.
 */
#include "shell/transferhost.h"

#include "platform/ui/helpwindow.h"
#include "shell/mainframe.h"

namespace cx {

TransferHost transferHost(MainFrame &frame, std::function<void()> ended)
{
    TransferHost host;
    host.parent = &frame;
    host.show = [&frame](QWidget *window) { frame.addChildWindow(window); };
    host.help = [&frame] { frame.helpWindow()->showPage(QStringLiteral("transfer.html")); };
    host.ended = std::move(ended);
    return host;
}

} // namespace cx
