/*
 * Builds the Report Criteria dialog from program.criteria, and on OK writes the style, preview,
 * custom-font, scope and selection text back into that struct. The window position is restored
 * from an ini section when the dialog is built and saved in done, whatever the result.
 * runReportCriteria wraps exec and leaves the outcome in program.response. done acts only once per
 * window.
 */
#include "reports/reportcriteria.h"

#include "platform/settings/inifile.h"
#include "platform/storage/record.h"
#include "platform/ui/characterlimit.h"
#include "platform/ui/widgetgeometry.h"
#include "store/program.h"
#include "store/settingspaths.h"
#include "store/windowposition.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cx
{

namespace
{
QString positionSection()
{
    // Restore and save both use this section, so the position round-trips.
    return QStringLiteral("ReportCriteria");
}
QString standardStyle()
{
    return QStringLiteral("Standard");
}
QString briefStyle()
{
    return QStringLiteral("Brief");
}
QString allRecords()
{
    // This text and the one below are what done stores and what selectsSome compares against.
    return QStringLiteral("All");
}
QString selectedRecords()
{
    return QStringLiteral("Selected");
}
} // namespace

bool ReportCriteriaWindow::selectsSome(const QString &selectedOrAll)
{
    // Trimming lets " Selected " count. Any other value, including an empty one, means All.
    return selectedOrAll.trimmed() == selectedRecords();
}

ReportCriteriaWindow::ReportCriteriaWindow(Program &program, const QString &noun, QWidget *parent)
    : QDialog(parent), m_program(program)
{
    setObjectName(QStringLiteral("ReportCriteria"));
    setWindowTitle(tr("Report Criteria"));
    const ReportCriteria &criteria = program.criteria;

    auto *styleBox = new QGroupBox(tr("Report &Style"));
    m_standard = new QRadioButton(tr("Standard"));
    m_standard->setObjectName(QStringLiteral("standard"));
    m_brief = new QRadioButton(tr("Brief"));
    m_brief->setObjectName(QStringLiteral("brief"));
    auto *styleLayout = new QHBoxLayout(styleBox);
    styleLayout->addWidget(m_standard);
    styleLayout->addWidget(m_brief);
    // The style is the chosen button's text; anything else shows neither chosen.
    m_standard->setChecked(criteria.reportStyle.trimmed() == standardStyle());
    // A stored style that is neither text leaves both buttons unchecked. done then keeps the old
    // style unless the user picks one.
    m_brief->setChecked(criteria.reportStyle.trimmed() == briefStyle());

    m_preview = new QCheckBox(tr("Preview"));
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setChecked(criteria.previewRequested);
    m_customFont = new QCheckBox(tr("Use Custom Font"));
    m_customFont->setObjectName(QStringLiteral("customFont"));
    m_customFont->setChecked(criteria.useCustomFont);

    auto *includeBox = new QGroupBox(tr("&Include"));
    m_all = new QRadioButton(tr("All"));
    m_all->setObjectName(QStringLiteral("all"));
    m_selected = new QRadioButton(tr("Selected"));
    m_selected->setObjectName(QStringLiteral("selected"));
    auto *includeLayout = new QHBoxLayout(includeBox);
    includeLayout->addWidget(m_all);
    includeLayout->addWidget(m_selected);

    m_prompt = new QLabel(tr("Select %1 that start with:").arg(noun));
    m_prompt->setObjectName(QStringLiteral("prompt"));
    // The stored text goes through Record::cut with the same limit the field enforces on typing.
    m_selection = new QLineEdit(Record::cut(criteria.reportSelection, kSelectionLength));
    m_selection->setObjectName(QStringLiteral("selection"));
    // Longer text is refused as it is typed.
    limitCharacters(m_selection, kSelectionLength);
    m_prompt->setBuddy(m_selection);

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(tr("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(styleBox);
    layout->addWidget(m_preview);
    layout->addWidget(m_customFont);
    layout->addWidget(includeBox);
    layout->addWidget(m_prompt);
    layout->addWidget(m_selection);
    layout->addWidget(buttons);
    // The tab order runs top to bottom through both button groups, then the text, then OK and
    // Cancel.
    setTabOrder(m_standard, m_brief);
    setTabOrder(m_brief, m_preview);
    setTabOrder(m_preview, m_customFont);
    setTabOrder(m_customFont, m_all);
    setTabOrder(m_all, m_selected);
    setTabOrder(m_selected, m_selection);
    setTabOrder(m_selection, ok);
    setTabOrder(ok, cancel);

    // On opening, a scope that is not "Selected" (blank included) reads "All".
    if (selectsSome(criteria.selectedOrAll))
        m_selected->setChecked(true);
    else
        m_all->setChecked(true);
    // Calling it once directly matches the field's enabled state to the starting scope. Connecting
    // only afterwards means the setChecked calls above trigger nothing.
    includeChanged();
    connect(m_all, &QRadioButton::toggled, this, &ReportCriteriaWindow::includeChanged);
    // Both buttons fire toggled on each switch, and includeChanged only reads the state, so the
    // double call does no harm.
    connect(m_selected, &QRadioButton::toggled, this, &ReportCriteriaWindow::includeChanged);

    IniFile positions(positionFilePath());
    WidgetGeometry geometry(this);
    // Restored after the layout is built, so the saved geometry applies to the finished window.
    restoreWindowPosition(positions, positionSection(), geometry);
}

ReportCriteriaWindow::~ReportCriteriaWindow() = default;

void ReportCriteriaWindow::includeChanged()
{
    m_selection->setEnabled(m_selected->isChecked());
}

void ReportCriteriaWindow::done(int result)
{
    // Only the first call writes the criteria, saves the position and reaches QDialog::done. Any
    // later call returns at once.
    if (m_ended)
        return;
    m_ended = true;
    if (result == QDialog::Accepted) {
        ReportCriteria &criteria = m_program.criteria;
        // With neither style button checked, the stored reportStyle stays as it was.
        if (m_standard->isChecked())
            criteria.reportStyle = standardStyle();
        else if (m_brief->isChecked())
            criteria.reportStyle = briefStyle();
        criteria.previewRequested = m_preview->isChecked();
        criteria.useCustomFont = m_customFont->isChecked();
        // Scope is always saved as one of two fixed texts, so an odd earlier value becomes All or
        // Selected.
        criteria.selectedOrAll = m_selected->isChecked() ? selectedRecords() : allRecords();
        // The text is saved even when All is chosen. The scope alone decides whether a report uses
        // it.
        criteria.reportSelection = Record::cut(m_selection->text(), kSelectionLength);
    }
    // The position is saved after OK and after Cancel alike.
    IniFile positions(positionFilePath());
    WidgetGeometry geometry(this);
    saveWindowPosition(positions, positionSection(), geometry);
    QDialog::done(result);
}

int runReportCriteria(Program &program, const QString &noun, QWidget *parent)
{
    ReportCriteriaWindow window(program, noun, parent);
    // Only OK gives Accepted. Cancel, Escape or closing the window count as Cancelled.
    program.response = window.exec() == QDialog::Accepted ? Program::Completed : Program::Cancelled;
    return program.response;
}

} // namespace cx
