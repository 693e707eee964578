#pragma once
// What the import and export windows share: their push buttons found by
// name (for tests and the caller), the "Help" button that works once a help
// page is given, and closing as a child window of the frame or on its own.
#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGridLayout;
class QPushButton;

namespace cx {

class TransferWindowBase : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    QPushButton *button(const QString &objectName) const;
    void setHelp(std::function<void()> help);

protected:
    QPushButton *addButton(const QString &text, const char *name, std::function<void()> slot);
    // "Help", disabled until setHelp gives it something to show.
    QPushButton *addHelpButton();
    // The window's lists and buttons above, the header check box with "&OK"
    // (the default), "&Cancel" and "Help" below.
    void layOut(QGridLayout *lists, QCheckBox *header, std::function<void()> ok);
    // Closes the frame's child window around this one, or this window.
    void closeWindow();

private:
    QList<QPushButton *> m_buttons;
    std::function<void()> m_help;
};

} // namespace cx
