#include "shell/albumbrowsewindow.h"

#include "albums/browsealbums.h"
#include "platform/settings/inifile.h"
#include "platform/ui/widgetgeometry.h"
#include "shell/mainframe.h"
#include "shell/wizardwindow.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace cx
{

QWidget *openBrowseAlbums(Program &program, MainFrame &frame)
{
    auto *browse = new BrowseAlbums(program);
    // The wizards open beside the browse, which waits for them and then
    // shows the album added.
    for (const auto &[action, kind] :
         {std::pair{BrowseAlbumsController::Action::SingleArtistWizard, AlbumWizard::Kind::SingleArtist},
          std::pair{BrowseAlbumsController::Action::CompilationWizard, AlbumWizard::Kind::Compilation}})
        browse->controller().setStarter(action, [&program, &frame, browse, kind] {
            program.request = Program::NoRequest;
            startAlbumWizard(program, frame, kind, {}, browse);
        });
    if (!browse->open()) {
        delete browse;
        return nullptr;
    }
    QMdiSubWindow *sub = frame.addChildWindow(browse);
    // Wide enough for the list's columns until the user places it; a saved
    // place and size replace this.
    sub->resize(sub->size().expandedTo(QSize(820, 420)).boundedTo(frame.mdiArea()->size().expandedTo(QSize(400, 200))));
    IniFile positions(positionFilePath());
    WidgetGeometry geometry(sub);
    restoreWindowPosition(positions, QStringLiteral("BrowseAlbums"), geometry);
    return browse;
}

} // namespace cx
