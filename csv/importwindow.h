#pragma once
// "Assign fields for Import...": the fields of the file's lines on the left,
// the song fields on the right, and the buttons that assign one to the
// other. Everything it does is ImportController's; "&OK" hands the import to
// the caller, which runs it in a progress window, and the window closes.
#include "csv/importcontroller.h"

#include "csv/transferwindowbase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace cx {

class ImportProcess;
class QueueList;

class ImportWindow : public TransferWindowBase
{
    Q_OBJECT
public:
    static QString importFieldsFormat();
    static QString targetFieldsFormat();

    // Asks for a field's picture: the new picture, or blank to keep the old.
    using PictureAsker = std::function<QString(const QString &current)>;
    // Runs the import the window hands over on "&OK".
    using Starter = std::function<void(std::unique_ptr<ImportProcess>)>;

    // The controller has its file open.
    ImportWindow(std::unique_ptr<ImportController> controller, QWidget *parent = nullptr);
    ~ImportWindow() override;

    ImportController &controller() const { return *m_controller; }
    QueueList *importFields() const { return m_fields; }
    QueueList *targets() const { return m_targets; }
    QCheckBox *stripHeader() const { return m_strip; }
    QLabel *recordNumber() const { return m_record; }

    void setPictureAsker(PictureAsker asker) { m_askPicture = std::move(asker); }
    void setStarter(Starter starter) { m_start = std::move(starter); }

    void next();
    void picture();
    void assign();
    void autoAssign();
    void unassign();
    void ok();

private:
    void refresh();
    void fieldHighlighted(int field);
    void targetHighlighted(int target);

    std::unique_ptr<ImportController> m_controller;
    QueueList *m_fields = nullptr;
    QueueList *m_targets = nullptr;
    QLabel *m_record = nullptr;
    QCheckBox *m_strip = nullptr;
    PictureAsker m_askPicture;
    Starter m_start;
    bool m_syncing = false;
};

} // namespace cx
