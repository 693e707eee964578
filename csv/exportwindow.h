#pragma once
// "Choose Fields for Export...": the offered fields on the left, the fields
// to write on the right in their order, the buttons between and beside them,
// the picture of the highlighted field and the header check box. Everything
// it does is ExportController's; "&OK" hands the export to the caller, which
// runs it in a progress window, and the window closes.
#include "csv/exportcontroller.h"

#include "csv/transferwindowbase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace cx {

class QueueList;

class ExportWindow : public TransferWindowBase
{
    Q_OBJECT
public:
    static QString allFieldsFormat();
    static QString exportFieldsFormat();

    using PictureAsker = std::function<QString(const QString &current)>;
    using Starter = std::function<void(std::unique_ptr<ExportProcess>)>;

    // Writes into the file at path (already chosen).
    ExportWindow(Program &program, const QString &path, QWidget *parent = nullptr);
    ~ExportWindow() override;

    ExportController &controller() const { return *m_controller; }
    QueueList *allFields() const { return m_all; }
    QueueList *exportFields() const { return m_export; }
    QCheckBox *includeHeader() const { return m_header; }
    QLabel *pictureKind() const { return m_kind; }

    void setPictureAsker(PictureAsker asker) { m_askPicture = std::move(asker); }
    void setStarter(Starter starter) { m_start = std::move(starter); }

    void add();
    void remove();
    void shiftUp();
    void shiftDown();
    void picture();
    void ok();

private:
    void refresh();
    void showPicture();

    std::unique_ptr<ExportController> m_controller;
    QString m_path;
    QueueList *m_all = nullptr;
    QueueList *m_export = nullptr;
    QCheckBox *m_header = nullptr;
    QGroupBox *m_pictureGroup = nullptr;
    QLabel *m_kind = nullptr;
    PictureAsker m_askPicture;
    Starter m_start;
};

} // namespace cx
