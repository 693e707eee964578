#pragma once
// The tracks of one album wizard, as its "Songs" tab shows them: the
// AddWizard rows of the wizard's owner number in track order, the track form
// for adding (one track after another until a form is cancelled), changing
// and deleting a track, the four moves, reading the CD into the rows, and
// editing every track in turn. Widget-free; the window shows the list and
// passes buttons and keys on.
//
// The rows outlive the wizard: nothing here deletes them when the window
// closes, and a wizard that opens with the same owner number lists them again.
#include "lists/listcontroller.h"
#include "wizards/trackmoves.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace cx
{

class Program;

class WizardTracks : public QObject
{
    Q_OBJECT
public:
    enum class Layout { SingleArtist, Compilation };
    // The nine buttons beside the list, in their tab order.
    enum class Action {
        MoveUp,
        MoveTop,
        MoveDown,
        MoveBottom,
        Add,
        Change,
        Delete,
        ReadCd,
        EditAll
    };

    // Runs the wizard's track form for program.request on the AddWizard
    // buffer (setting formResult() to "OK" when it is left with OK) and
    // returns the response.
    using TrackFormRunner = std::function<int()>;
    // Reads the CD in the drive into the owner's rows; true when it was read.
    using CdReader = std::function<bool()>;

    WizardTracks(Program &program, qint64 owner, Layout layout, QObject *parent = nullptr);
    ~WizardTracks() override;

    static QList<ListOrder> listOrders();
    static QList<ListField> listFields(Layout layout);
    static QString designedListFormat(Layout layout);

    qint64 owner() const { return m_owner; }
    Layout layout() const { return m_layout; }
    ListController &list() const { return *m_list; }
    // Shows the owner's rows from the first track.
    bool load();

    void setTrackFormRunner(TrackFormRunner runner) { m_runForm = std::move(runner); }
    void setCdReader(CdReader reader) { m_readCd = std::move(reader); }
    // The text the track form leaves: "Cancel" while it is open, "OK" after OK.
    QString *formResult() { return &m_formResult; }

    bool isEnabled(Action action) const;
    bool press(Action action);

    // New tracks, one form after another until one is cancelled; the list is
    // then shown at the last track added.
    bool add();
    bool change();
    bool remove();
    bool move(TrackMove move);
    bool readCd();
    // The track form for each of the owner's rows in track order, for as long
    // as each is left with OK; then "End of songs on this album.".
    bool editAll();

signals:
    void actionsChanged();
    void listFocusRequested();

private:
    int runForm(int request);
    bool rereadHighlighted();
    void pageChanged();

    Program &m_program;
    qint64 m_owner;
    Layout m_layout;
    std::unique_ptr<ListController> m_list;
    bool m_loaded = false;
    bool m_wasEmpty = true;
    QString m_formResult;
    TrackFormRunner m_runForm;
    CdReader m_readCd;
};

} // namespace cx
