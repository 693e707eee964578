#include "shell/albumbrowsewindow.h"

#include "albums/browsealbums.h"
#include "shell/childwindow.h"

namespace cx
{

QWidget *openBrowseAlbums(Program &program, MainFrame &frame)
{
    auto *browse = new BrowseAlbums(program);
    if (!browse->open()) {
        delete browse;
        return nullptr;
    }
    placeChildWindow(frame, browse, QStringLiteral("BrowseAlbums"), QSize(820, 420));
    return browse;
}

} // namespace cx
