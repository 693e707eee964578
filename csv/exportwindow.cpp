/*
 * Builds the window in which the user picks the fields of an export and their order, and wires
 * every button to an ExportController that holds the actual field lists. Each button handler calls
 * the controller and then resets the marks or the current row of the QueueList widgets. The
 * controller's changed signal runs refresh, which rebuilds the export list, sets the header box
 * and updates the picture label. The picture prompt and the start of the export are replaceable
 * std::function members. ok builds the process from the stored path, hands it to the starter and
 * closes the window.
 */
#include "csv/exportwindow.h"

#include "csv/picturedialog.h"
#include "platform/ui/queuelist.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace cx {

QString ExportWindow::allFieldsFormat() { return QStringLiteral("200L(1)~All Fields~@s50@"); }

QString ExportWindow::exportFieldsFormat() { return QStringLiteral("200L(1)~Export Fields~@s50@"); }

ExportWindow::ExportWindow(Program &program, const QString &path, QWidget *parent)
    : TransferWindowBase(parent), m_controller(std::make_unique<ExportController>(program)), m_path(path)
{
    setObjectName(QStringLiteral("Export"));
    // The window deletes itself when closed, so closeWindow in ok ends its life, and the
    // controller held by m_controller goes with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Choose Fields for Export..."));

    auto *fileLabel = new QLabel(QFileInfo(path).fileName());
    fileLabel->setObjectName(QStringLiteral("file"));
    fileLabel->setToolTip(path);

    // Both lists allow several marks because add and remove act on every marked row, not only the
    // current one.
    m_all = new QueueList(allFieldsFormat());
    m_all->setObjectName(QStringLiteral("allFields"));
    m_all->setMultipleMarks(true);
    m_export = new QueueList(exportFieldsFormat());
    m_export->setObjectName(QStringLiteral("exportFields"));
    m_export->setMultipleMarks(true);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(addButton(tr("&Add ->"), "add", [this] { this->add(); }));
    middle->addWidget(addButton(tr("&Remove"), "remove", [this] { this->remove(); }));
    middle->addStretch(2);

    m_pictureGroup = new QGroupBox(tr("Picture"));
    m_pictureGroup->setObjectName(QStringLiteral("pictureGroup"));
    m_kind = new QLabel;
    m_kind->setObjectName(QStringLiteral("pictureKind"));
    auto *groupLayout = new QVBoxLayout(m_pictureGroup);
    groupLayout->addWidget(m_kind);

    auto *side = new QVBoxLayout;
    side->addWidget(addButton(tr("Shift &Up"), "shiftUp", [this] { this->shiftUp(); }));
    side->addWidget(addButton(tr("Shift &Down"), "shiftDown", [this] { this->shiftDown(); }));
    side->addSpacing(12);
    side->addWidget(addButton(tr("&Picture"), "picture", [this] { this->picture(); }));
    side->addWidget(m_pictureGroup);
    side->addStretch(1);

    m_header = new QCheckBox(tr("Include &header record with field names"));
    m_header->setObjectName(QStringLiteral("includeHeader"));
    // The box only forwards user toggles to the controller; refresh sets it back from the
    // controller under a signal blocker, so that value is not sent back.
    connect(m_header, &QCheckBox::toggled, this, [this](bool on) { m_controller->setIncludeHeader(on); });

    auto *grid = new QGridLayout;
    grid->addWidget(fileLabel, 0, 0, 1, 4);
    grid->addWidget(m_all, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_export, 1, 2);
    grid->addLayout(side, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    layOut(grid, m_header, [this] { this->ok(); });

    // The default prompt opens PictureDialog and lets the controller's checkPicture validate what
    // is typed; setPictureAsker can replace it.
    m_askPicture = [this](const QString &current) {
        return PictureDialog::ask(
            current, [this](const QString &p) { return m_controller->checkPicture(p); }, this);
    };

    // The left list is filled once here from allFields; after this only the export list is
    // rebuilt, in refresh.
    QList<QStringList> all;
    for (const ExportField &f : m_controller->allFields())
        all << QStringList{f.name};
    m_all->setRows(all);
    connect(m_controller.get(), &ExportController::changed, this, &ExportWindow::refresh);
    connect(m_export, &QueueList::currentRowChanged, this, &ExportWindow::showPicture);
    connect(m_all, &QueueList::activated, this, [this] { this->add(); });
    // The connections are made before this first refresh, so later controller changes also reach
    // the window.
    refresh();
    // Row 0 starts out current and marked in both lists, so pressing Add at once adds the first
    // offered field.
    m_all->setCurrentRow(0);
    m_all->setMarkedRows({0});
    m_export->setCurrentRow(0);
    m_export->setMarkedRows({0});
    showPicture();
    m_all->setFocus();
}

ExportWindow::~ExportWindow() = default;

void ExportWindow::refresh()
{
    QList<QStringList> rows;
    for (const ExportField &f : m_controller->exportFields())
        rows << QStringList{f.name};
    m_export->setRows(rows);
    const QSignalBlocker block(m_header);
    m_header->setChecked(m_controller->includeHeader());
    showPicture();
}

void ExportWindow::showPicture()
{
    const int row = m_export->currentRow();
    const QList<ExportField> &fields = m_controller->exportFields();
    // A current row of -1, or one past the end of the list after rows are removed, leaves the
    // label empty.
    m_kind->setText(row >= 0 && row < fields.size() ? ExportController::pictureKind(fields.at(row).picture)
                                                    : QString());
}

void ExportWindow::add()
{
    // The rows the controller returns are marked in the export list, replacing the marks that were
    // there.
    const QList<int> alreadyThere = m_controller->add(m_all->markedRows());
    m_export->setMarkedRows(alreadyThere);
}

void ExportWindow::remove()
{
    const int current = m_export->currentRow();
    m_controller->remove(m_export->markedRows());
    // Marks are cleared and the current index is kept but clamped to the new last row: current 4
    // with 3 rows left gives 2, and no rows left gives -1.
    m_export->setMarkedRows({});
    m_export->setCurrentRow(qMin(current, m_export->rowCount() - 1));
    showPicture();
}

void ExportWindow::shiftUp()
{
    // The controller returns the moved field's new row; it becomes current and the only mark, so
    // pressing the button again keeps moving the same field.
    const int row = m_controller->shiftUp(m_export->currentRow());
    m_export->setCurrentRow(row);
    m_export->setMarkedRows({row});
}

void ExportWindow::shiftDown()
{
    const int row = m_controller->shiftDown(m_export->currentRow());
    m_export->setCurrentRow(row);
    m_export->setMarkedRows({row});
}

void ExportWindow::picture()
{
    const int row = m_export->currentRow();
    if (row < 0 || !m_askPicture)
        return;
    const QString chosen = m_askPicture(m_controller->exportFields().at(row).picture);
    // An empty answer is taken as a cancel and leaves the picture unchanged.
    if (!chosen.isEmpty())
        m_controller->setPicture(row, chosen);
}

void ExportWindow::ok()
{
    // When the check fails, focus returns to the left list and the window stays open.
    if (!m_controller->checkFields()) {
        m_all->setFocus();
        return;
    }
    // Without a starter no process is made, but the window still closes.
    if (m_start)
        m_start(m_controller->makeProcess(m_path));
    closeWindow();
}

} // namespace cx
