#pragma once
// What the export's field window does, apart from the window: the offered
// fields with their pictures, the fields to write in their order, moving and
// removing them, the pictures, the header line, and the check before the
// export starts. Widget-free: ExportWindow shows it, tests drive it.
#include "csv/exportprocess.h"

#include <QObject>

#include <functional>
#include <memory>

namespace cx {

class Program;

class ExportController : public QObject
{
    Q_OBJECT
public:
    // Asks the user where to write: a path, or empty when the dialog was cancelled.
    using FileChooser = std::function<QString()>;

    explicit ExportController(Program &program, QObject *parent = nullptr);
    ~ExportController() override;

    // The 23 fields offered, in order, with their first pictures.
    static QList<ExportField> offeredFields();

    const QList<ExportField> &allFields() const { return m_all; }
    const QList<ExportField> &exportFields() const { return m_export; }

    // "&Add ->": each of the marked rows of the offered fields that is not yet
    // to be written is appended. Returns the rows of the fields to write that
    // were marked and already there, to be marked there.
    QList<int> add(const QList<int> &markedOffered);
    // "&Remove": the marked rows of the fields to write.
    void remove(const QList<int> &markedExport);
    // "Shift &Up" / "Shift &Down": the row's new place (the same at the ends).
    int shiftUp(int row);
    int shiftDown(int row);

    // How the "Picture" group shows a picture: "Alpha-numeric" for @s pictures,
    // "Numeric" for @n pictures, else the picture itself.
    static QString pictureKind(const QString &picture);
    // Whether a typed picture may be taken ("Pictures must begin with "@"").
    bool checkPicture(const QString &picture);
    void setPicture(int row, const QString &picture);

    bool includeHeader() const { return m_header; }
    void setIncludeHeader(bool include);

    // "&OK": false when no field is to be written (the message has been shown).
    bool checkFields();
    // The export of the chosen fields into the file at path.
    std::unique_ptr<ExportProcess> makeProcess(const QString &path) const;

signals:
    void changed();

private:
    Program &m_program;
    QList<ExportField> m_all;
    QList<ExportField> m_export;
    bool m_header = true;
};

} // namespace cx
