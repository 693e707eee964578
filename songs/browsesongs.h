#pragma once
// The song browse window: the eight order tabs over one page-loaded list, the
// locator, the buttons and the list's popup menu. Everything it does is
// BrowseSongsController's; the window shows it and passes keys and clicks on.
#include "lists/tabbedlistwindow.h"
#include "songs/browsesongscontroller.h"
#include "songs/songform.h"

namespace cx
{

class BrowseSongs : public TabbedListWindow
{
    Q_OBJECT
public:
    using Action = BrowseSongsController::Action;

    // What a dragged song carries: its MUS:ID as text.
    static QString songIdMimeType(); // "application/x-cantorix-song-id"

    explicit BrowseSongs(Program &program, QWidget *parent = nullptr);
    ~BrowseSongs() override;

    // Opens the tables and shows the first page; false when a table could not
    // be opened (the window is then to go).
    bool open();

    BrowseSongsController &controller() const { return *m_controller; }
    QPushButton *button(Action action) const { return actionButton(int(action)); }
    // The popup as its item text ("~" before an item that cannot be chosen),
    // and the menu made from it, owned by the caller.
    QString popupText() const;
    QMenu *createPopup(QWidget *parent = nullptr) override;

    void setMediaChooser(BrowseSongsController::MediaChooser chooser);
    void setCategoryChooser(BrowseSongsController::CategoryChooser chooser);
    void setReportStarter(BrowseSongsController::ReportStarter starter);
    // The album wizards the song form starts for a new song by the add mode.
    void setAddWizard(SongForm::AddWizard wizard) { m_addWizard = std::move(wizard); }
    // The window's number (Program::beginThread): its song forms make it the
    // owner number of the wizards' track rows.
    int threadNumber() const { return m_thread; }
    void setTransferRunners(BrowseSongsController::TransferRunner importer,
                            BrowseSongsController::TransferRunner exporter);

protected:
    bool isActionEnabled(int action) const override;
    void pressAction(int action) override;
    void chooseTab(int tab) override;
    void focusReturned() override;

private:
    using TabbedListWindow::addButton;
    QPushButton *addButton(Action action, const QString &text, const char *name)
    {
        return TabbedListWindow::addButton(int(action), text, name);
    }
    QStringList tabCaptions() const;
    void syncTabs();

    BrowseSongsController *m_controller = nullptr;
    int m_thread = 0;
    SongForm::AddWizard m_addWizard;
};

} // namespace cx
