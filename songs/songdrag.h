#pragma once
// Songs dragged between lists: a dragged song carries its MUS:ID as text
// under its own type, so that only windows that take songs accept the drop.
// A list becomes a drag source with SongDragSource; a drop target reads the
// id with droppedSongId().
#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QAbstractItemView;
class QMimeData;

namespace cx {

// What a dragged song carries: its MUS:ID as text.
QString songIdMimeType(); // "application/x-cantorix-song-id"
QMimeData *songMimeData(qint64 songId);
// The id a drop carries; nothing for a drop that is not a song.
std::optional<qint64> droppedSongId(const QMimeData *data);

// Starts a drag of the highlighted song when the left button, pressed on the
// list, moves the drag distance. songId re-reads the highlighted song and
// gives its MUS:ID (0: nothing to drag).
class SongDragSource : public QObject
{
    Q_OBJECT
public:
    SongDragSource(QAbstractItemView *view, std::function<qint64()> songId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startDrag();

    QAbstractItemView *m_view;
    // Compared with as it was when the source was made: the viewport still
    // gets events while the view around it is being destroyed, when asking
    // the view for it is no longer allowed.
    QObject *m_viewport;
    std::function<qint64()> m_songId;
    QPoint m_pressAt;
    bool m_armed = false;
};

} // namespace cx
