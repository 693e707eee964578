#pragma once
// What the import's assignment window does, apart from the window: the file
// choice and its messages, the fields of the file's first line (the import
// fields) with their pictures and the values of the line shown, the 22 song
// fields they can be assigned to, and the checks before the import starts.
// Widget-free: ImportWindow shows it, tests drive it with a ScriptedPrompter.
#include "csv/importplan.h"
#include "csv/textdecoding.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace cx {

class CsvReader;
class ImportProcess;
class Program;

class ImportController : public QObject
{
    Q_OBJECT
public:
    struct ImportField {
        QString name;    // "Field_1", "Field_2" ...
        QString picture; // "@S1000" until changed
        QString value;   // the field's text in the line shown (up to kValueLength characters)
    };
    static constexpr int kValueLength = 100;

    // Asks the user for a file: its path, or empty when the dialog was cancelled.
    using FileChooser = std::function<QString()>;
    enum class Opened { Ok, Empty, NotText, Failed };

    explicit ImportController(Program &program, QObject *parent = nullptr);
    ~ImportController() override;

    // Asks for the file until one can be used: an empty file, or one that holds
    // no text (a picture, an archive), says so and asks again. False when the
    // dialog was cancelled or the file could not be opened (its message has
    // been shown): the import ends.
    bool chooseFile(const FileChooser &choose);
    // Opens a file and fills the lists from its first two lines. A file with no
    // line at all counts as empty.
    Opened openFile(const QString &path);

    QString fileName() const;
    TextEncoding encoding() const;

    const QList<ImportField> &fields() const { return m_fields; }
    int targetCount() const { return int(importTargets().size()); }
    QString targetName(int target) const { return importTargets().at(target); }
    // The import field assigned to a target, -1 for none.
    int assignedTo(int target) const { return m_assigned.at(target); }
    // The first target an import field is assigned to, -1 for none.
    int targetOf(int field) const;

    // The number of the line whose values are shown, from 1.
    qint64 recordNumber() const { return m_record; }
    bool canNext() const { return m_hasPending; }
    bool canAuto() const { return !m_movedOn; }
    // Shows the next line's values.
    bool next();

    // How the Picture column shows a picture: "Alpha-num" for @S pictures,
    // "Numeric" for @N pictures, else the picture itself.
    static QString pictureKind(const QString &picture);
    // Whether a picture typed into "Enter Picture..." may be taken; when it
    // does not begin with "@" the message says so and it may not.
    bool checkPicture(const QString &picture);
    void setPicture(int field, const QString &picture);

    // The field to the target; a target holds one field, a field may serve several targets.
    bool assign(int field, int target);
    bool unassign(int target);
    // Every target without a field gets the first field whose value in the
    // first line is its name ("MUS:Title", or without the table's prefix,
    // "Title"; case ignored); MUS:CategoryID, which reads category names,
    // takes a field named CAT:Category first. When any was found the first
    // line is taken as a header. Each field the header names gets the picture
    // the export writes that field under (dates and times are read back as
    // they were written), unless the user gave it one.
    void autoAssign();

    bool stripHeader() const { return m_stripHeader; }
    void setStripHeader(bool strip);

    // "&OK": the import, taking the file over; nullptr when no target has a
    // field (the message has been shown).
    std::unique_ptr<ImportProcess> takeProcess();

signals:
    void changed();

private:
    bool prepare();
    void showLine(const QString &line);
    bool readPending();

    Program &m_program;
    std::unique_ptr<CsvReader> m_reader;
    QList<ImportField> m_fields;
    QStringList m_firstValues; // the first line's fields, for A&uto
    QList<bool> m_pictureChosen; // by field: the user gave it its picture
    QList<int> m_assigned;     // by target
    qint64 m_record = 0;
    bool m_hasPending = false;
    QString m_pending;
    bool m_movedOn = false;
    bool m_stripHeader = false;
};

} // namespace cx
