#pragma once
// What the album browse does, apart from its window: the five orders behind
// the tabs and their captions, the category in force on the two category
// tabs, the title, which actions may be taken, and the album form's requests
// with the reload that follows each of them. Widget-free: BrowseAlbums shows
// it, tests drive it.
#include "lists/formcalls.h"
#include "lists/listcontroller.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace cx
{

class Program;
class TableUse;

class BrowseAlbumsController : public QObject
{
    Q_OBJECT
public:
    enum Tab { ByAlbum, ByArtist, ByFileNumber, ByCategory, ByCategoryArtist, TabCount };
    enum class Action {
        Add,
        Copy,
        Change,
        Delete,
        Print,              // the highlighted album's report
        SingleArtistWizard, // the album wizards
        CompilationWizard,
        SelectCategory,
        CreateLabel,   // the label wizard
        QuickCDInsert, // the current album's flap page
    };

    // Runs the album form for program.request on the album buffer and
    // returns the response.
    using FormRunner = std::function<int()>;
    // Runs the category browse in select mode; true when a category was
    // chosen (the Categories buffer holds it).
    using CategoryChooser = std::function<bool()>;
    // Starts one of the windows other parts of the program provide (the
    // report, the wizards, the label wizard, the flap page).
    using Starter = std::function<void()>;

    explicit BrowseAlbumsController(Program &program, QObject *parent = nullptr);
    ~BrowseAlbumsController() override;

    static QList<ListOrder> listOrders();
    static QList<ListField> listFields();
    static QString designedListFormat();
    // The characters the "Album" tab's thumb samples album names in.
    static QString albumAlphabet();

    // Opens the tables and loads the first page of "Album". False when a
    // table could not be opened (its message has been shown).
    bool open();
    bool isOpen() const { return m_open; }

    Program &program() const { return m_program; }
    ListController &list() const { return *m_list; }

    // "Albums - n entries" once the list has been loaded, "Albums" before.
    QString title() const;

    int tab() const { return m_tab; }
    // The caption of a tab; the selected one is followed by three spaces.
    QString tabCaption(int tab) const;
    // Switches to a tab's order. Entering a category tab takes the category
    // in force and loads from the top; any other change of order keeps the
    // highlighted album highlighted.
    bool setTab(int tab);
    static bool isCategoryTab(int tab) { return tab == ByCategory || tab == ByCategoryArtist; }
    // The category a category tab lists (0: none chosen, nothing listed).
    qint64 tabCategory(int tab) const;

    void setCategoryChooser(CategoryChooser chooser);
    bool selectCategory();

    // On a category tab, a category record fetched since (by this window's
    // chooser or any other window) becomes the category in force and the
    // list is loaded from the top; otherwise the page is read again, so
    // changes made meanwhile by other windows or copies show.
    void refresh();
    // What the window does whenever it regains the focus: as refresh(), but
    // the page is read again only when the catalogue was written meanwhile.
    void catchUp();

    void setFormRunner(FormRunner runner) { m_forms->setRunner(std::move(runner)); }
    // Makes an action that starts another window available.
    void setStarter(Action action, Starter starter);

    bool isEnabled(Action action) const;

    // The album form for a new album, a copy of the highlighted one, a
    // change or a deletion of it, followed by the reload. False when nothing ran.
    bool add();
    bool copy();
    bool change();
    bool remove();
    // Print, the wizards, the label wizard and the flap page.
    bool start(Action action);

signals:
    void titleChanged(const QString &title);
    void tabsChanged();    // the selected tab or a caption changed
    void actionsChanged(); // an action's enabled state may have changed
    void listFocusRequested();
    void closeRequested();

private:
    // The category in force on a category tab: taken from the Categories
    // buffer when it differs or `entered`; true when the list was reloaded.
    bool followCategory(bool entered);
    bool afterForm(bool ran);
    void pageChanged();
    Starter starter(Action action) const;

    Program &m_program;
    std::unique_ptr<TableUse> m_tables;
    std::unique_ptr<ListController> m_list;
    std::unique_ptr<ListFormCalls> m_forms;
    bool m_open = false;
    bool m_loaded = false;
    int m_tab = ByAlbum;
    std::array<qint64, 2> m_categories{}; // the category in force on "Category" and "Cat/Art"
    bool m_wasEmpty = true;
    CategoryChooser m_chooseCategory;
    QHash<int, Starter> m_starters;
};

} // namespace cx
