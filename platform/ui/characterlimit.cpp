#include "platform/ui/characterlimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <memory>
#include <utility>

namespace cx {

namespace {

const char kLimitProperty[] = "cx_characterLimit";

// Where the text `characters` characters before `end` starts, stepping over
// whole surrogate pairs; stops at `floor`.
qsizetype stepBack(const QString &text, qsizetype end, int characters, qsizetype floor = 0)
{
    qsizetype at = end;
    for (int c = 0; c < characters && at > floor; ++c) {
        --at;
        if (at > floor && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate())
            --at;
    }
    return at;
}

// Takes `excess` characters out of `text` just before `cursor` (the end of
// what was just typed, pasted or dropped), then, if that was not enough,
// from the end. The cursor follows.
void cutExcess(QString &text, int &cursor, int excess)
{
    const qsizetype from = stepBack(text, cursor, excess);
    int removed = 0;
    for (qsizetype at = from; at < cursor; ++at)
        if (!(text.at(at).isLowSurrogate() && at > from && text.at(at - 1).isHighSurrogate()))
            ++removed;
    text.remove(from, cursor - from);
    cursor = int(from);
    if (removed < excess)
        text.truncate(stepBack(text, text.size(), excess - removed));
    cursor = qMin(cursor, int(text.size()));
}

// The limit of one line entry.
class CharacterValidator : public QValidator
{
public:
    CharacterValidator(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    int limit() const { return m_limit; }

    State validate(QString &input, int &pos) const override
    {
        const int count = characterCount(input);
        if (count <= m_limit) {
            m_accepted = input;
            return Acceptable;
        }
        QString cut = input;
        int cursor = qBound(0, pos, int(cut.size()));
        cutExcess(cut, cursor, count - m_limit);
        // Nothing of the new text fits: refused, as a full entry refuses a
        // key (the entry keeps its text and its undo history).
        if (cut == m_accepted)
            return Invalid;
        input = cut;
        pos = cursor;
        m_accepted = input;
        return Acceptable;
    }

private:
    const int m_limit;
    mutable QString m_accepted; // the text last let through
};

// Cuts a memo entry back to its limit after a change, from the end of what
// the change put in (`position`, `added`), then from the end of the text.
void enforceMemoLimit(QPlainTextEdit *edit, int limit, int position, int added)
{
    QTextDocument *document = edit->document();
    const QString text = document->toPlainText();
    const int excess = characterCount(text) - limit;
    if (excess <= 0)
        return;
    // Positions in the document count UTF-16 units and one per line break,
    // as its plain text does.
    const qsizetype end = qBound<qsizetype>(0, qsizetype(position) + added, text.size());
    const qsizetype start = stepBack(text, end, excess, qBound<qsizetype>(0, qsizetype(position), end));
    QTextCursor cursor(document);
    cursor.joinPreviousEditBlock(); // undone together with the change
    int left = excess;
    if (start < end) {
        left -= characterCount(text.mid(start, end - start));
        cursor.setPosition(int(start));
        cursor.setPosition(int(end), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (left > 0) {
        const QString rest = document->toPlainText();
        cursor.setPosition(int(stepBack(rest, rest.size(), left)));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

} // namespace

int characterCount(const QString &text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

void limitCharacters(QLineEdit *edit, int characters)
{
    characters = qMax(0, characters);
    // The entry's own limit counts UTF-16 units and would cut inside a pair:
    // it stays at its default, far above any field.
    edit->setMaxLength(32767);
    edit->setValidator(new CharacterValidator(characters, edit));
    // A text the program sets passes the validator too, which cuts it, except
    // one the validator takes for a refused key (the text last accepted and
    // more after it): a set text is never refused, so it is cut here.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, characters](const QString &text) {
        if (characterCount(text) > characters) {
            QString cut = text;
            cut.truncate(stepBack(cut, cut.size(), characterCount(cut) - characters));
            edit->setText(cut);
        }
    });
}

void limitCharacters(QPlainTextEdit *edit, int characters)
{
    characters = qMax(0, characters);
    edit->setProperty(kLimitProperty, characters);
    // The document is not changed while it tells of a change (its layout
    // hears of it after this): the cut waits for the change to end.
    auto pending = std::make_shared<std::pair<int, int>>(-1, 0);
    QObject::connect(edit->document(), &QTextDocument::contentsChange, edit,
                     [pending](int position, int, int added) { *pending = {position, added}; });
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, characters, pending] {
        const auto [position, added] = std::exchange(*pending, std::pair(-1, 0));
        if (position >= 0)
            enforceMemoLimit(edit, characters, position, added);
    });
}

int characterLimit(const QLineEdit *edit)
{
    if (const auto *v = dynamic_cast<const CharacterValidator *>(edit->validator()))
        return v->limit();
    return -1;
}

int characterLimit(const QPlainTextEdit *edit)
{
    const QVariant limit = edit->property(kLimitProperty);
    return limit.isValid() ? limit.toInt() : -1;
}

} // namespace cx
