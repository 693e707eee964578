/*
 * Shows the file's fields and the song fields side by side, with buttons that pass each action to
 * the ImportController the window owns. The controller's changed signal drives refresh(), which
 * rebuilds both lists, the record number and the button states from the controller. The highlights
 * of the two lists follow each other, with m_syncing stopping the echo. "&OK" takes the finished
 * process from the controller, hands it to the starter and closes the window.
 */
#include "csv/importwindow.h"

#include "csv/importprocess.h"
#include "csv/picturedialog.h"
#include "platform/ui/queuelist.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace cx {

QString ImportWindow::importFieldsFormat()
{
    // Columns in the order refresh() fills each row: field name, picture kind, value.
    return QStringLiteral("42L(1)|M~Import Field~S(75)@s50@40L(1)|M~Picture~S(45)@s30@150L(1)~Value~S(300)@s255@");
}

QString ImportWindow::targetFieldsFormat()
{
    // Columns in the order refresh() fills each row: target name, the "=" mark, the assigned
    // field's name.
    return QStringLiteral("65L(1)M~Target Field~S(75)@s50@8C~=~@s1@65L(1)~Import Field~S(75)@s50@");
}

ImportWindow::ImportWindow(std::unique_ptr<ImportController> controller, QWidget *parent)
    : TransferWindowBase(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("Import"));
    // Closing destroys the window and, through m_controller, the controller it owns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Assign fields for Import..."));

    const QFileInfo file(m_controller->fileName());
    auto *fileLabel = new QLabel(tr("%1 (%2)").arg(file.fileName(), encodingName(m_controller->encoding())));
    fileLabel->setObjectName(QStringLiteral("file"));
    fileLabel->setToolTip(m_controller->fileName());

    m_fields = new QueueList(importFieldsFormat());
    m_fields->setObjectName(QStringLiteral("importFields"));
    m_targets = new QueueList(targetFieldsFormat());
    m_targets->setObjectName(QStringLiteral("targetFields"));

    auto *next = addButton(tr("&Next"), "next", [this] { this->next(); });
    auto *recordPrompt = new QLabel(tr("Rec#:"));
    m_record = new QLabel;
    m_record->setObjectName(QStringLiteral("recordNumber"));
    m_record->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for thirteen digits, so a growing record number does not resize the label.
    m_record->setMinimumWidth(fontMetrics().horizontalAdvance(QString(13, u'0')));
    m_record->setFrameShape(QFrame::StyledPanel);
    auto *picture = addButton(tr("&Picture"), "picture", [this] { this->picture(); });
    auto *leftButtons = new QHBoxLayout;
    leftButtons->addWidget(next);
    leftButtons->addWidget(recordPrompt);
    leftButtons->addWidget(m_record);
    leftButtons->addStretch(1);
    leftButtons->addWidget(picture);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(addButton(tr("&Assign"), "assign", [this] { this->assign(); }));
    middle->addWidget(addButton(tr("A&uto"), "auto", [this] { this->autoAssign(); }));
    middle->addWidget(addButton(tr("&Unassign"), "unassign", [this] { this->unassign(); }));
    middle->addStretch(2);

    m_strip = new QCheckBox(tr("Strip &header record (field names)"));
    m_strip->setObjectName(QStringLiteral("stripHeader"));
    // Only the user's toggles reach the controller; refresh() sets the box with its signals
    // blocked.
    connect(m_strip, &QCheckBox::toggled, this, [this](bool on) { m_controller->setStripHeader(on); });

    auto *grid = new QGridLayout;
    grid->addWidget(fileLabel, 0, 0, 1, 3);
    grid->addWidget(m_fields, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_targets, 1, 2);
    grid->addLayout(leftButtons, 2, 0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    layOut(grid, m_strip, [this] { this->ok(); });

    // The default asker; setPictureAsker() replaces it.
    m_askPicture = [this](const QString &current) {
        return PictureDialog::ask(
            current, [this](const QString &p) { return m_controller->checkPicture(p); }, this);
    };

    connect(m_controller.get(), &ImportController::changed, this, &ImportWindow::refresh);
    // The lists are filled first, so the size hint below measures the real target names.
    refresh();
    // The song fields' list shows their names whole; the file's fields take the rest.
    m_targets->setMinimumWidth(m_targets->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    connect(m_fields, &QueueList::currentRowChanged, this, &ImportWindow::fieldHighlighted);
    connect(m_targets, &QueueList::currentRowChanged, this, &ImportWindow::targetHighlighted);
    connect(m_targets, &QueueList::activated, this, [this] { this->assign(); });
    m_fields->setCurrentRow(0);
    m_targets->setCurrentRow(0);
    m_fields->setFocus();
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::refresh()
{
    // setRows() can emit currentRowChanged while rows are replaced; the flag keeps that from
    // moving the other list.
    m_syncing = true;
    QList<QStringList> fields;
    for (const ImportController::ImportField &f : m_controller->fields())
        fields << QStringList{f.name, ImportController::pictureKind(f.picture), f.value};
    m_fields->setRows(fields);
    QList<QStringList> targets;
    for (int t = 0; t < m_controller->targetCount(); ++t) {
        // A negative result means no field is assigned to this target.
        const int f = m_controller->assignedTo(t);
        const bool assigned = f >= 0;
        targets << QStringList{m_controller->targetName(t), assigned ? QStringLiteral("=") : QString(),
                               assigned ? m_controller->fields().at(f).name : QString()};
    }
    m_targets->setRows(targets);
    m_syncing = false;
    m_record->setText(QString::number(m_controller->recordNumber()));
    button(QStringLiteral("next"))->setEnabled(m_controller->canNext());
    button(QStringLiteral("auto"))->setEnabled(m_controller->canAuto());
    // Without the blocker, setChecked() would emit toggled and send the value straight back to
    // setStripHeader().
    const QSignalBlocker block(m_strip);
    m_strip->setChecked(m_controller->stripHeader());
}

// The two lists show each other's partner: the target of the highlighted
// field, the field of the highlighted target.
void ImportWindow::fieldHighlighted(int field)
{
    // Setting the partner's row emits currentRowChanged in turn; the flag stops it from bouncing
    // back.
    if (m_syncing)
        return;
    const int target = m_controller->targetOf(field);
    // An unassigned field leaves the target highlight where it is.
    if (target < 0)
        return;
    m_syncing = true;
    m_targets->setCurrentRow(target);
    m_syncing = false;
}

void ImportWindow::targetHighlighted(int target)
{
    // A negative row means the target list has no current row.
    if (m_syncing || target < 0)
        return;
    const int field = m_controller->assignedTo(target);
    if (field < 0)
        return;
    m_syncing = true;
    m_fields->setCurrentRow(field);
    m_syncing = false;
}

void ImportWindow::next() { m_controller->next(); }

void ImportWindow::picture()
{
    const int field = m_fields->currentRow();
    // There may be no highlighted field, or setPictureAsker() may have set an empty function.
    if (field < 0 || !m_askPicture)
        return;
    const QString chosen = m_askPicture(m_controller->fields().at(field).picture);
    // A blank answer keeps the field's old picture.
    if (!chosen.isEmpty())
        m_controller->setPicture(field, chosen);
}

void ImportWindow::assign()
{
    const int field = m_fields->currentRow();
    const int target = m_targets->currentRow();
    // Either row can be -1 when its list has no current row; it goes to the controller as it is.
    m_controller->assign(field, target);
}

void ImportWindow::autoAssign() { m_controller->autoAssign(); }

void ImportWindow::unassign() { m_controller->unassign(m_targets->currentRow()); }

void ImportWindow::ok()
{
    // A null process leaves the window open, with focus back on the field list.
    std::unique_ptr<ImportProcess> process = m_controller->takeProcess();
    if (!process) {
        m_fields->setFocus();
        return;
    }
    // With no starter set, the process is destroyed when it goes out of scope here.
    if (m_start)
        m_start(std::move(process));
    closeWindow();
}

} // namespace cx
