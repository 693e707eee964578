#pragma once
// What a wizard's track form does, apart from its window: the update-form
// protocol over one AddWizard row (a new row numbered within its owner and
// added at once, a change written through the record services, a delete
// confirmed), the title, the time entry, and the shared result text that
// "Edit All Songs" reads. The form edits the program's AddWizard buffer.
// Messages go through the program's Prompter, so it runs headless.
#include <QCoreApplication>
#include <QString>

#include <memory>

namespace cx
{

class Program;
class Record;
class RecordForm;

class TrackForm
{
    Q_DECLARE_TR_FUNCTIONS(cx::TrackForm)

public:
    enum class Variant {
        NoArtist,   // UpdateAddWizardNoArtist: the single-artist wizard
        WithArtist, // UpdateAddWizard: the compilation wizard
    };
    enum class OkResult {
        Close,            // the form has ended; the response is set
        StayOnFirstField, // the write failed: the form stays open on its first field
        Redisplay,        // another copy's version is in the buffer: show it
    };

    TrackForm(Program &program, qint64 owner, Variant variant);
    ~TrackForm();
    TrackForm(const TrackForm &) = delete;
    TrackForm &operator=(const TrackForm &) = delete;

    // The wizard's result text: "Cancel" when the form starts, "OK" when OK is pressed.
    void setFormResult(QString *result) { m_formResult = result; }

    // Reads the program's request. Insert: the row gets the owner, a blank
    // side and the track after the owner's last, and is added at once. Delete:
    // confirmed and deleted, the form then ends. true when the window is to open.
    bool start();

    Variant variant() const { return m_variant; }
    int request() const;
    // "Track Will Be Added  (New)" or "Track Will Be Changed  (n)".
    QString title() const;
    QString positionSection() const;
    Record &row();

    // The time typed under its picture (@t4b), taken when it reads (above
    // two hours as minutes and seconds); otherwise refused with a message,
    // the field keeping its value.
    bool takeTime(const QString &text);
    static QString timePicture() { return QStringLiteral("@t4b"); }

    OkResult ok();
    // Cancel or closing the window: a new row is deleted again.
    void cancel();
    // Ctrl+': the field (aw::Title) from the last row saved in a track form.
    bool ditto(const QString &field);

private:
    Program &m_program;
    qint64 m_owner;
    Variant m_variant;
    std::unique_ptr<RecordForm> m_form;
    QString *m_formResult = nullptr;
};

} // namespace cx
