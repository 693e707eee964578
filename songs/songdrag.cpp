/*
 * Carries a song's id through drag and drop. songMimeData packs the id as decimal text, both under
 * the song type and as plain text, and droppedSongId reads it back. SongDragSource filters a
 * view's viewport and starts a copy drag once the left button, pressed on the list, has moved the
 * platform's drag distance. The id is asked for through the callback only when a drag starts.
 */
#include "songs/songdrag.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace cx {

QString songIdMimeType() { return QStringLiteral("application/x-cantorix-song-id"); }

QMimeData *songMimeData(qint64 songId)
{
    auto *data = new QMimeData;
    const QString text = QString::number(songId);
    data->setData(songIdMimeType(), text.toUtf8());
    data->setText(text);
    return data;
}

// Only positive ids are taken: " 42 " reads as 42, while "0", "-3", "abc" or data without the song
// type give nothing.
std::optional<qint64> droppedSongId(const QMimeData *data)
{
    if (!data || !data->hasFormat(songIdMimeType()))
        return std::nullopt;
    bool ok = false;
    const qint64 id = QString::fromUtf8(data->data(songIdMimeType())).trimmed().toLongLong(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

SongDragSource::SongDragSource(QAbstractItemView *view, std::function<qint64()> songId)
    : QObject(view), m_view(view), m_viewport(view->viewport()), m_songId(std::move(songId))
{
    view->viewport()->installEventFilter(this);
}

bool SongDragSource::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other object go on untouched.
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a left press arms a drag; a press of any other button disarms it.
        m_armed = mouse->button() == Qt::LeftButton;
        m_pressAt = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease:
        m_armed = false;
        break;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_armed && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_armed = false;
            startDrag();
            // Disarmed first, so one press starts at most one drag. Returning true keeps this move
            // from the view.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void SongDragSource::startDrag()
{
    const qint64 id = m_songId();
    // An id of 0 means nothing is highlighted, so no drag starts.
    if (id == 0)
        return;
    auto *drag = new QDrag(m_view);
    drag->setMimeData(songMimeData(id));
    // Offers copy only; exec returns when the drop ends or is cancelled.
    drag->exec(Qt::CopyAction);
}

} // namespace cx
