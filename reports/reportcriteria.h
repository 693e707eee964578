#pragma once
// "Report Criteria": the modal window in which the user chooses the report's
// style (Standard or Brief), whether to preview, whether to use a custom
// font, and whether to print all records or those whose selection field
// starts with a text. It edits the program-wide criteria shared by every
// report; OK keeps the choices, Cancel (or closing the window) leaves them
// as they were.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace cx
{

class Program;
struct ReportCriteria;

class ReportCriteriaWindow : public QDialog
{
    Q_OBJECT
public:
    // The longest selection text, in characters.
    static constexpr int kSelectionLength = 30;

    // The noun is the plural of what the selection text matches ("artists").
    ReportCriteriaWindow(Program &program, const QString &noun, QWidget *parent = nullptr);
    ~ReportCriteriaWindow() override;

    // The entry is used only when the Include option reads "Selected"
    // (trimmed); any other value is "All".
    static bool selectsSome(const QString &selectedOrAll);

    QRadioButton *standardButton() const { return m_standard; }
    QRadioButton *briefButton() const { return m_brief; }
    QCheckBox *previewBox() const { return m_preview; }
    QCheckBox *customFontBox() const { return m_customFont; }
    QRadioButton *allButton() const { return m_all; }
    QRadioButton *selectedButton() const { return m_selected; }
    QLabel *prompt() const { return m_prompt; }
    QLineEdit *selectionEntry() const { return m_selection; }

    void done(int result) override;

private:
    void includeChanged();

    Program &m_program;
    QRadioButton *m_standard;
    QRadioButton *m_brief;
    QCheckBox *m_preview;
    QCheckBox *m_customFont;
    QRadioButton *m_all;
    QRadioButton *m_selected;
    QLabel *m_prompt;
    QLineEdit *m_selection;
    bool m_ended = false;
};

// Runs the window modally; Program::Completed (OK) or Program::Cancelled,
// also left in program.response.
int runReportCriteria(Program &program, const QString &noun, QWidget *parent = nullptr);

} // namespace cx
