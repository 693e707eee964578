#pragma once
// The four moves of a wizard's track list: a track up or down one place, to
// the top or to the bottom. A move never changes which track numbers the
// owner uses, only which row holds them: one place swaps the numbers of the
// row and its neighbour; to the top (bottom) gives the row the owner's lowest
// (highest) number and every row passed on the way the number of the row
// before it. The rows change numbers one by one under a unique key, so the
// moving row is first parked on a number nobody uses, then each row passed
// takes the number just freed, and the moving row takes the last one.
//
// The whole move is one transaction: a read or a write that fails ends it,
// nothing of it stays, and "Record swap error" names the step.
#include <QCoreApplication>
#include <QString>

namespace cx
{

class Program;

enum class TrackMove { UpOne, ToTop, DownOne, ToBottom };

class TrackMoves
{
    Q_DECLARE_TR_FUNCTIONS(cx::TrackMoves)

public:
    enum class Outcome {
        Moved,     // the numbers changed
        Unchanged, // nothing to pass (the first row moved up, the last down)
        Failed,    // a step failed: its message has been shown and nothing changed
    };

    // Moves the AddWizard row at `position` (a row of the owner given).
    static Outcome move(Program &program, qint64 owner, qint64 position, TrackMove move);

    // The text of "Record swap error" for a step that failed on a row.
    static QString swapErrorText(const QString &error, qint64 instance, qint64 track,
                                 const QString &step);
};

} // namespace cx
