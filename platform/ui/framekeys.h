#pragma once
// The keys a multiple-document frame and its child windows both claim.
//
// Alt+letter: the child window with the focus keeps its own mnemonics (its
// buttons, labelled entries, tabs and group boxes); the frame's menu bar takes
// the letter only when that window has none for it. The menu bar and a child
// window are one window to the toolkit, so a letter both use is two equal
// shortcuts: the toolkit takes them for an ambiguity, hands the first press to
// the menu bar (whose menu opens, and the next keys drive it) and never
// presses the child's button. While such a key is being matched the menu bar
// stands aside (it is disabled for the match alone), so the child's mnemonic
// is the only one and works as it does in a window of its own.
//
// Ctrl+Tab and Ctrl+Shift+Tab: QMdiArea takes them, for any widget inside
// it, to move between the child windows, before the widget sees them; a form
// whose parent is inside a child window counts too. So with the focus among
// the pages of a QTabWidget they turn its pages, as they do in a window of its
// own; in a form of its own without pages they do nothing (the frame's
// windows do not move behind it); anywhere else in the frame they move
// between the child windows as before.
#include <QObject>
#include <QPointer>

class QMainWindow;
class QMdiArea;
class QMenuBar;
class QKeyEvent;
class QWidget;

namespace cx {

class FrameKeys : public QObject
{
public:
    // Watches every key of the program; made after the frame's QMdiArea (an
    // application event filter installed later sees the keys first).
    FrameKeys(QMainWindow *frame, QMdiArea *area);
    ~FrameKeys() override;

    // Whether the widget, or the window it is in, has a visible, enabled
    // mnemonic for the key combination (Alt+R): a button's or group box's
    // text, a label's with a buddy, a tab's. `within` bounds the search.
    static bool hasMnemonic(QWidget *within, const QKeyEvent &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The child window of the frame's area that holds the widget, or nullptr.
    QWidget *childWindowOf(QWidget *widget) const;
    bool turnPages(QWidget *focus, QKeyEvent *key);
    void menuBarBack();

    QPointer<QMainWindow> m_frame;
    QPointer<QMdiArea> m_area;
    QPointer<QMenuBar> m_steppedAside; // the menu bar while it stands aside
};

} // namespace cx
