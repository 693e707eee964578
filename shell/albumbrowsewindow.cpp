/*
 * Builds an album browse, connects its two wizard actions to start the matching album wizard with
 * the browse as owner, and places the browse in the frame only once its tables open.
 */
#include "shell/albumbrowsewindow.h"

#include "albums/browsealbums.h"
#include "shell/childwindow.h"
#include "shell/wizardwindow.h"
#include "store/program.h"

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
            // Clears any pending program request before the wizard starts, the same way the
            // frame's own wizard commands do.
            program.request = Program::NoRequest;
            startAlbumWizard(program, frame, kind, {}, browse);
        });
    if (!browse->open()) {
        delete browse;
        return nullptr;
    }
    placeChildWindow(frame, browse, QStringLiteral("BrowseAlbums"), kAlbumBrowseSize);
    return browse;
}

} // namespace cx
