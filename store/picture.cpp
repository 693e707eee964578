/*
 * Turns stored values into display text, and typed text back into values, under a picture such as
 * "@n10.2b", "@d6", "@t3", "@s20" or a "@p...p" pattern. Picture::parse reads the picture once
 * into a kind and its options, and cached keeps parsed pictures per thread so the free format and
 * deformat functions can take the picture text on every call. Number pictures, and date pictures
 * without a built-in layout, work in a locale; the calls without one use the system locale. Dates
 * go through DateLayout parts, built from a fixed table or from the locale's own format, which
 * drive both formatDate and DateReader. Texts that cannot be read come back as 0.
 */
#include "store/picture.h"

#include "store/values.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace cx
{

namespace
{

// Widths beyond this come only from damaged layouts; padding to them would
// build texts of any size.
constexpr int kWidestPicture = 65535;
// No number, date, time or pattern text is longer than this; longer texts are
// not read at all (they read as 0), which keeps pasted junk cheap.
constexpr qsizetype kLongestValueText = 400;

// Only 0 to 9 count, so digits of other scripts are treated as separators by the readers below.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
// Combining marks count as word characters, so a name written with separate accents stays one word
// for wordRun.
bool isWordChar(QChar c)
{
    return c.isLetter() || c.isMark();
}
bool isAlnum(QChar c)
{
    return isAsciiDigit(c) || isWordChar(c);
}

// Strings are measured in code points, as the stored fields are, so a
// character outside the basic plane is never cut in half.
QString fitToWidth(const QString &text, int width)
{
    // Walks at most width code points, where a surrogate pair advances two units but counts once.
    // For "abc" and width 5 the loop stops at count 3 and two spaces are added, giving "abc  "; a
    // longer text is cut at the width.
    qsizetype i = 0;
    int count = 0;
    while (i < text.size() && count < width) {
        i +=
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
        ++count;
    }
    QString out = text.left(i);
    if (count < width)
        out += QString(width - count, u' ');
    return out;
}

// Drops only trailing spaces, the padding fitToWidth adds; leading spaces are kept.
QString clipped(QString text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    text.truncate(n);
    return text;
}

// Pads to at least two digits; a wider number such as 123 is kept whole, not cut.
QString twoDigits(qint64 n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Only real double and float values count; numeric text is left to the callers' own checks.
bool isFloating(const QVariant &value)
{
    const int id = value.typeId();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// A whole number from any value a caller may hold: numbers, numeric text,
// nothing (0). Fractions are rounded.
qint64 wholeNumber(const QVariant &value)
{
    // Values at or beyond about 9.2e18 would not fit a qint64 after rounding, so they read as 0,
    // like non-finite ones.
    if (isFloating(value)) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return 0;
        return qRound64(d);
    }
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (ok)
        return n;
    // Text that is not a plain integer, such as "12.7", is read as a real number and rounded to
    // 13; any other text gives 0.
    if (value.typeId() == QMetaType::QString) {
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18)
            return qRound64(d);
    }
    return 0;
}

// ---- dates -------------------------------------------------------------

struct DatePart {
    enum Kind { Literal, Day, Month, MonthName, Year, Weekday };
    Kind kind = Literal;
    int size = 0; // Day, Month: 1 or 2 digits; Year: 2 or 4; names: 0 short, 1 long
    QString text; // Literal
};

// Index 0 holds the short names and 1 the long ones, matching the size of a MonthName or Weekday
// part; months run January first, days Monday first.
struct DateNames {
    QStringList months[2]; // short, long
    QStringList days[2];   // Monday first
};

// firstField and lastField are the indices of the first and last non-literal parts, -1 when there
// are none; the literals between them are the ones a dashed picture turns into '-'. hasDay is set
// only by a numeric day part.
struct DateLayout {
    QList<DatePart> parts;
    DateNames names;
    qsizetype firstField = -1;
    qsizetype lastField = -1;
    bool hasDay = false;
};

// Abbreviations are the first three letters of the long names, uppercased ("JAN") when
// upperAbbreviations is set, as the built-in layouts show them.
DateNames englishNames(bool upperAbbreviations)
{
    DateNames n;
    n.months[1] = QStringList{
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    n.days[1] = QStringList{QStringLiteral("Monday"),    QStringLiteral("Tuesday"),
                            QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                            QStringLiteral("Friday"),    QStringLiteral("Saturday"),
                            QStringLiteral("Sunday")};
    for (const QString &m : n.months[1])
        n.months[0] << (upperAbbreviations ? m.left(3).toUpper() : m.left(3));
    for (const QString &d : n.days[1])
        n.days[0] << d.left(3);
    return n;
}

// Mixed-case English names, built once, used as the fallback when a word matches none of the
// layout's own names.
const DateNames &englishReadingNames()
{
    static const DateNames names = englishNames(false);
    return names;
}

// Layouts are written in the usual day/month/year letters (d, dd, ddd, dddd,
// M ... MMMM, yy, yyyy, quoted literals), which is also how the locale gives
// its own short and long date formats.
DateLayout makeLayout(QStringView format, DateNames names)
{
    DateLayout layout;
    layout.names = std::move(names);
    // Neighbouring literals are merged into one part, so " de " in "d 'de' MMMM" is a single
    // literal for skipLiteral to match.
    auto addLiteral = [&](const QString &text) {
        if (!layout.parts.isEmpty() && layout.parts.last().kind == DatePart::Literal)
            layout.parts.last().text += text;
        else
            layout.parts.append({DatePart::Literal, 0, text});
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        // A quoted run is literal text: a doubled quote inside it stands for one quote, and an
        // unclosed quote runs to the end of the format.
        if (c == u'\'') {
            QString text;
            ++i;
            while (i < format.size()) {
                if (format.at(i) == u'\'') {
                    if (i + 1 < format.size() && format.at(i + 1) == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += format.at(i++);
            }
            // A bare "''" leaves the loop with empty text; the quote two places back shows it was
            // one, and it stands for a single quote.
            if (text.isEmpty() && i >= 2 && format.at(i - 2) == u'\'')
                text = QStringLiteral("'");
            addLiteral(text);
            continue;
        }
        // Every character other than d, M and y, other format letters included, is kept as literal
        // text.
        if (c != u'd' && c != u'M' && c != u'y') {
            addLiteral(QString(c));
            ++i;
            continue;
        }
        // The run length picks the part: d or dd a numeric day, ddd and longer a short or long
        // weekday; M or MM a numeric month, MMM and longer a name; y or yy two year digits, longer
        // runs four. "MMM dd,yyyy" gives MonthName(0), " ", Day(2), ",", Year(4).
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        i += run;
        DatePart part;
        if (c == u'd') {
            if (run <= 2) {
                part = {DatePart::Day, int(run), {}};
                layout.hasDay = true;
            } else {
                part = {DatePart::Weekday, run == 3 ? 0 : 1, {}};
            }
        } else if (c == u'M') {
            part = run <= 2 ? DatePart{DatePart::Month, int(run), {}}
                            : DatePart{DatePart::MonthName, run == 3 ? 0 : 1, {}};
        } else {
            part = {DatePart::Year, run <= 2 ? 2 : 4, {}};
        }
        layout.parts.append(part);
    }
    // In the example above the first and last fields are parts 0 and 4.
    for (qsizetype p = 0; p < layout.parts.size(); ++p) {
        if (layout.parts.at(p).kind == DatePart::Literal)
            continue;
        if (layout.firstField < 0)
            layout.firstField = p;
        layout.lastField = p;
    }
    return layout;
}

// Picture numbers 1 to 16 index this table. Slots 9 to 12 hold no layout; they and any number
// outside 1 to 16 return nullptr, so the caller falls back to the locale's format.
const DateLayout *builtInLayout(int number)
{
    static const QList<DateLayout> layouts = [] {
        const DateNames english = englishNames(true);
        const char16_t *formats[] = {u"MM/dd/yy", u"MM/dd/yyyy", u"MMM dd,yyyy", u"MMMM d, yyyy",
                                     u"dd/MM/yy", u"dd/MM/yyyy", u"dd MMM yy",   u"dd MMM yyyy",
                                     nullptr,     nullptr,       nullptr,        nullptr,
                                     u"MM/yy",    u"MM/yyyy",    u"yy/MM",       u"yyyy/MM"};
        QList<DateLayout> list;
        for (const char16_t *f : formats)
            list.append(f ? makeLayout(QStringView(f), english) : DateLayout{});
        return list;
    }();
    if (number < 1 || number > layouts.size() || layouts.at(number - 1).parts.isEmpty())
        return nullptr;
    return &layouts.at(number - 1);
}

// The layout of the locale's short (d17) or long (d18) date format. Rebuilt only
// when the locale or its format changed, so a list of dates costs one look-up
// of the format per cell.
const DateLayout &localeLayout(const QLocale &locale, bool longFormat)
{
    struct Entry {
        QLocale locale;
        QString format;
        DateLayout layout;
        bool filled = false;
    };
    // One entry per thread for the short format and one for the long, so alternating between the
    // two rebuilds neither.
    thread_local Entry entries[2];
    Entry &e = entries[longFormat ? 1 : 0];
    const QString format =
        locale.dateFormat(longFormat ? QLocale::LongFormat : QLocale::ShortFormat);
    if (!e.filled || !(e.locale == locale) || e.format != format) {
        DateNames names;
        // Names come from the locale in both lengths, index 0 short and 1 long, so MonthName and
        // Weekday parts of either size can be shown and read.
        for (int f = 0; f < 2; ++f) {
            const auto type = f ? QLocale::LongFormat : QLocale::ShortFormat;
            for (int m = 1; m <= 12; ++m)
                names.months[f] << locale.monthName(m, type);
            for (int d = 1; d <= 7; ++d)
                names.days[f] << locale.dayName(d, type);
        }
        e.layout = makeLayout(format, std::move(names));
        e.locale = locale;
        e.format = format;
        e.filled = true;
    }
    return e.layout;
}

// Removes dots, so an abbreviation written as "Sept." compares equal to a typed "Sept".
QString withoutDots(const QString &name)
{
    QString out = name;
    out.remove(u'.');
    return out;
}

// 1..12 (or 1..7) for a word that names an entry of the lists: the whole
// name, its abbreviation, or at least three letters of the whole name.
int matchName(QStringView word, const QStringList &shortNames, const QStringList &longNames)
{
    // Exact matches against either list come first for every entry. Only then is a word of three
    // or more letters taken as the start of a long name, the first in list order winning: "Sept"
    // misses the abbreviation "Sep" but starts "September", giving 9; "Ma" gives 0.
    for (qsizetype i = 0; i < longNames.size(); ++i) {
        if (word.compare(longNames.at(i), Qt::CaseInsensitive) == 0 ||
            word.compare(withoutDots(shortNames.at(i)), Qt::CaseInsensitive) == 0)
            return int(i + 1);
    }
    if (word.size() >= 3) {
        for (qsizetype i = 0; i < longNames.size(); ++i)
            if (QStringView(longNames.at(i)).startsWith(word, Qt::CaseInsensitive))
                return int(i + 1);
    }
    return 0;
}

// The layout's own names are tried first and English names after, so an English month name reads
// under any locale.
int matchMonth(QStringView word, const DateNames &names)
{
    if (const int m = matchName(word, names.months[0], names.months[1]))
        return m;
    const DateNames &en = englishReadingNames();
    return matchName(word, en.months[0], en.months[1]);
}

// Same order as matchMonth: the layout's names, then English.
int matchWeekday(QStringView word, const DateNames &names)
{
    if (const int d = matchName(word, names.days[0], names.days[1]))
        return d;
    const DateNames &en = englishReadingNames();
    return matchName(word, en.days[0], en.days[1]);
}

// Reads a text against a date layout, part by part in the layout's order.
class DateReader
{
public:
    // Holds a view of the text and a reference to the layout, so both must outlive the reader.
    DateReader(QStringView text, const DateLayout &layout, bool dashes)
        : m_text(text), m_layout(layout), m_dashes(dashes)
    {
    }

    // Parts are read in order; a day, month or year that cannot be read ends with 0, while a
    // literal or weekday that does not match is passed over.
    qint64 read()
    {
        const auto &parts = m_layout.parts;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const DatePart &part = parts.at(i);
            bool ok = true;
            switch (part.kind) {
            case DatePart::Literal:
                skipLiteral(literalText(i));
                break;
            case DatePart::Day:
                ok = readNumber(m_day, 2);
                break;
            case DatePart::Month:
            case DatePart::MonthName:
                ok = readMonth();
                break;
            case DatePart::Year:
                ok = readYear(part.size, laterNumber(i));
                break;
            case DatePart::Weekday:
                skipWeekday();
                break;
            }
            if (!ok)
                return 0;
        }
        // After the last part only separators may remain. Any other leftover text, a missing month
        // or a missing year gives 0; a layout without a numeric day reads as the first of the
        // month; an impossible date such as 31/02 gives 0.
        skipSeparators();
        if (m_pos < m_text.size() || m_month == 0 || m_year == kNoYear)
            return 0;
        const QDate date(m_year, m_month, m_layout.hasDay ? m_day : 1);
        return date.isValid() ? dayNumber(date) : 0;
    }

private:
    // A year of 0 can be typed ("0000"), so a value no typed year reaches marks one not read.
    static constexpr int kNoYear = std::numeric_limits<int>::min();

    // Under a dashed picture the literals between the first and last fields are expected as "-",
    // matching what formatDate writes.
    QString literalText(qsizetype index) const
    {
        if (m_dashes && index > m_layout.firstField && index < m_layout.lastField)
            return QStringLiteral("-");
        return m_layout.parts.at(index).text;
    }
    // Only numeric parts count; a month name or weekday after the year cannot be run together with
    // its digits.
    bool laterNumber(qsizetype index) const
    {
        for (qsizetype i = index + 1; i < m_layout.parts.size(); ++i) {
            const auto k = m_layout.parts.at(i).kind;
            if (k == DatePart::Day || k == DatePart::Month || k == DatePart::Year)
                return true;
        }
        return false;
    }
    void skipSpaces()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    void skipSeparators()
    {
        while (m_pos < m_text.size() && !isAlnum(m_text.at(m_pos)))
            ++m_pos;
    }
    // The picture's own separator where it was typed; where it was left out or
    // another was typed, nothing but separators is passed over.
    void skipLiteral(const QString &literal)
    {
        skipSpaces();
        const QString core = literal.trimmed();
        if (!core.isEmpty() && m_text.sliced(m_pos).startsWith(core, Qt::CaseInsensitive)) {
            // A word of the picture ("de") is not the start of a longer word
            // that was typed in its place ("December"). Only scripts with
            // letter case write words apart; in the others ("日土曜日") a
            // literal runs straight into the next word.
            const qsizetype end = m_pos + core.size();
            const QChar last = core.back();
            const bool cutsWord = last.toUpper() != last.toLower() && end < m_text.size() &&
                                  isWordChar(m_text.at(end));
            if (!cutsWord)
                m_pos = end;
        }
        // Whether or not the literal matched, the separators after it are passed over; letters
        // that did not match stay for the next part.
        skipSeparators();
    }
    qsizetype digitRun() const
    {
        qsizetype n = 0;
        while (m_pos + n < m_text.size() && isAsciiDigit(m_text.at(m_pos + n)))
            ++n;
        return n;
    }
    QStringView wordRun() const
    {
        qsizetype n = 0;
        while (m_pos + n < m_text.size() && isWordChar(m_text.at(m_pos + n)))
            ++n;
        return m_text.sliced(m_pos, n);
    }
    // Callers never pass more than the digit run, so the slice holds only ASCII digits.
    int take(qsizetype digits)
    {
        const int value = m_text.sliced(m_pos, digits).toInt();
        m_pos += digits;
        return value;
    }
    // At most `most` digits are taken from a longer run and the rest is left for the next part, so
    // "061399" under MM/dd/yy reads month 06, day 13 and year 99.
    bool readNumber(int &out, qsizetype most)
    {
        skipSeparators();
        const qsizetype run = digitRun();
        if (run == 0)
            return false;
        out = take(qMin(run, most));
        return true;
    }
    // Under either month kind a word is read as a name and digits as a number, so "Jun 13,1999"
    // and "06 13,1999" both read under "MMM dd,yyyy". One dot after a name is passed over.
    bool readMonth()
    {
        skipSeparators();
        const QStringView word = wordRun();
        if (!word.isEmpty()) {
            m_month = matchMonth(word, m_layout.names);
            m_pos += word.size();
            if (m_pos < m_text.size() && m_text.at(m_pos) == u'.')
                ++m_pos;
            return m_month != 0;
        }
        return readNumber(m_month, 2);
    }
    // A year typed on its own may have up to four digits whatever the picture;
    // run together with the parts after it, it has the picture's width.
    bool readYear(int width, bool morePartsFollow)
    {
        skipSeparators();
        const qsizetype run = digitRun();
        if (run == 0)
            return false;
        // Under MM/dd/yy, "06/13/1999" keeps all four year digits because nothing numeric follows;
        // under yy/MM the run "9906" is cut to the picture's two, leaving 06 for the month. Years
        // of one or two digits are expanded around the current year.
        const qsizetype digits = (run <= 4 && !(morePartsFollow && run > width)) ? run : width;
        const int value = take(digits);
        m_year = digits <= 2 ? expandTwoDigitYear(value, QDate::currentDate().year()) : value;
        return true;
    }
    // A weekday is never checked against the date. An unmatched word stays in place, where the
    // next part or the leftover check rejects it.
    void skipWeekday()
    {
        skipSeparators();
        const QStringView word = wordRun();
        if (!word.isEmpty() && matchWeekday(word, m_layout.names) != 0) {
            m_pos += word.size();
            if (m_pos < m_text.size() && m_text.at(m_pos) == u'.')
                ++m_pos;
        }
    }

    QStringView m_text;
    const DateLayout &m_layout;
    bool m_dashes;
    qsizetype m_pos = 0;
    int m_day = 0;
    int m_month = 0;
    int m_year = kNoYear;
};

// ---- times -------------------------------------------------------------

bool allDigits(QStringView s)
{
    // Empty groups fail, so "12:" or a bare "AM" reads as 0.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// h[:mm[:ss[.hh]]], hours first, with an optional AM or PM after it.
qint64 readTime(const QString &text)
{
    QString t = text.trimmed().toUpper();
    int half = 0; // 1 AM, 2 PM
    // The text is uppercased first, so am, pm, a and p are accepted too.
    for (const auto &[suffix, which] :
         {std::pair{QStringLiteral("AM"), 1}, std::pair{QStringLiteral("PM"), 2},
          std::pair{QStringLiteral("A"), 1}, std::pair{QStringLiteral("P"), 2}}) {
        if (t.endsWith(suffix)) {
            half = which;
            t.chop(suffix.size());
            t = t.trimmed();
            break;
        }
    }
    // At most three colon groups: hours, minutes, and seconds with an optional fraction of one or
    // two digits.
    const QStringList groups = t.split(u':');
    if (groups.size() > 3)
        return 0;
    QString seconds = groups.size() == 3 ? groups.at(2) : QString();
    QString fraction;
    if (const qsizetype dot = seconds.indexOf(u'.'); dot >= 0) {
        fraction = seconds.mid(dot + 1);
        seconds.truncate(dot);
        if (!allDigits(fraction) || fraction.size() > 2)
            return 0;
    }
    const QString &hoursText = groups.at(0);
    // Hours may have up to five digits and, without AM or PM, are not limited to 23; minutes and
    // seconds are limited to 59 below.
    if (!allDigits(hoursText) || hoursText.size() > 5)
        return 0;
    int hours = hoursText.toInt();
    int minutes = 0;
    int secs = 0;
    if (groups.size() >= 2) {
        if (!allDigits(groups.at(1)) || groups.at(1).size() > 2)
            return 0;
        minutes = groups.at(1).toInt();
    }
    if (groups.size() == 3) {
        if (!allDigits(seconds) || seconds.size() > 2)
            return 0;
        secs = seconds.toInt();
    }
    if (minutes > 59 || secs > 59)
        return 0;
    // With AM or PM the hours must be 1 to 12: 12 AM gives 0, 12 PM gives 12, and "1:05 PM" gives
    // 13:05.
    if (half != 0) {
        if (hours < 1 || hours > 12)
            return 0;
        hours = hours % 12 + (half == 2 ? 12 : 0);
    }
    // The fraction is read as hundredths, so ".5" is padded to 50.
    const int hundredths = fraction.isEmpty() ? 0 : fraction.leftJustified(2, u'0').toInt();
    const qint64 value = timeValue(hours, minutes, secs, hundredths);
    // Values above the 32-bit signed range read as 0, the same as unreadable text.
    return value > std::numeric_limits<qint32>::max() ? 0 : value;
}

} // namespace

// ---- parsing -----------------------------------------------------------

Picture Picture::parse(const QString &text)
{
    // A leading '@' and the case of the type letter do not matter; an empty picture or an unknown
    // type letter returns the picture untouched.
    Picture p;
    QStringView s(text);
    s = s.trimmed();
    if (s.startsWith(u'@'))
        s = s.sliced(1);
    if (s.isEmpty())
        return p;
    const QChar type = s.at(0).toLower();
    const QStringView rest = s.sliced(1);

    // Each digit run is capped at kWidestPicture while it is read, so a long run cannot overflow
    // int.
    auto readDigits = [](QStringView from, qsizetype &i) {
        int n = 0;
        while (i < from.size() && isAsciiDigit(from.at(i))) {
            n = qMin(n * 10 + (from.at(i).unicode() - u'0'), kWidestPicture);
            ++i;
        }
        return n;
    };

    // A string picture takes only a width directly after the type letter; anything after it is
    // ignored.
    if (type == u's') {
        qsizetype i = 0;
        p.m_kind = Kind::String;
        if (!rest.isEmpty() && isAsciiDigit(rest.at(0)))
            p.m_width = readDigits(rest, i);
        return p;
    }
    // For "@n10.2b", 10 is the width, the run after '.' gives 2 decimals (at most 30), and b
    // blanks zero; "_" turns grouping off. Only the first run before the point sets the width, and
    // every run after it replaces the decimals.
    if (type == u'n') {
        p.m_kind = Kind::Number;
        qsizetype i = 0;
        bool inDecimals = false;
        while (i < rest.size()) {
            const QChar c = rest.at(i);
            if (isAsciiDigit(c)) {
                const int n = readDigits(rest, i);
                if (inDecimals)
                    p.m_decimals = qMin(n, 30);
                else if (p.m_width < 0)
                    p.m_width = n;
                continue;
            }
            if (c == u'.')
                inDecimals = true;
            else if (c == u'b' || c == u'B')
                p.m_blank = true;
            else if (c == u'_')
                p.m_noSeparators = true;
            // "-" (leading minus) is how every number is shown anyway.
            ++i;
        }
        return p;
    }
    // Date and time take the layout number straight after the letter, 0 when there is none; b, and
    // for dates '-', may follow anywhere after it.
    if (type == u'd' || type == u't') {
        p.m_kind = type == u'd' ? Kind::Date : Kind::Time;
        qsizetype i = 0;
        p.m_number = readDigits(rest, i);
        for (; i < rest.size(); ++i) {
            if (rest.at(i) == u'b' || rest.at(i) == u'B')
                p.m_blank = true;
            else if (rest.at(i) == u'-' && p.m_kind == Kind::Date)
                p.m_dashes = true;
        }
        return p;
    }
    // The pattern runs to the last p or P, and only b is looked for after it; without a closing p
    // the whole rest is the pattern.
    if (type == u'p') {
        p.m_kind = Kind::Pattern;
        qsizetype end = rest.size() - 1;
        while (end >= 0 && rest.at(end) != u'p' && rest.at(end) != u'P')
            --end;
        if (end < 0) {
            p.m_pattern = rest.toString();
            return p;
        }
        p.m_pattern = rest.first(end).toString();
        for (QChar c : rest.sliced(end + 1))
            if (c == u'b' || c == u'B')
                p.m_blank = true;
        return p;
    }
    return p;
}

// Keyed by the picture text as written, so "@N5" and "@n5" are separate entries. At 512 entries
// the cache is emptied whole rather than losing one entry.
Picture Picture::cached(const QString &picture)
{
    thread_local QHash<QString, Picture> cache;
    const auto it = cache.constFind(picture);
    if (it != cache.cend())
        return *it;
    if (cache.size() >= 512)
        cache.clear();
    return *cache.insert(picture, parse(picture));
}

// ---- formatting --------------------------------------------------------

QString Picture::format(const QVariant &value) const
{
    return formatIn(value, nullptr);
}

QString Picture::format(const QVariant &value, const QLocale &locale) const
{
    return formatIn(value, &locale);
}

QVariant Picture::deformat(const QString &text) const
{
    return deformatIn(text, nullptr);
}

QVariant Picture::deformat(const QString &text, const QLocale &locale) const
{
    return deformatIn(text, &locale);
}

// Times, patterns, strings and built-in date layouts come out the same in every locale; numbers
// and locale-format dates do not.
bool Picture::needsLocale() const
{
    return m_kind == Kind::Number || (m_kind == Kind::Date && !builtInLayout(m_number));
}

QString Picture::formatIn(const QVariant &value, const QLocale *locale) const
{
    // The system locale stands in only for the kinds that need one; the recursive call has a
    // locale, so it recurses once.
    if (!locale && needsLocale()) {
        const QLocale system = QLocale::system();
        return formatIn(value, &system);
    }
    switch (m_kind) {
    case Kind::String: {
        const QString text = value.toString();
        return m_width < 0 ? text : fitToWidth(text, m_width);
    }
    case Kind::Number:
        return formatNumber(value, *locale);
    case Kind::Date:
        // Dates and times are whole numbers, so any value goes through wholeNumber first; text
        // that is not a number is treated as 0.
        return formatDate(wholeNumber(value), locale);
    case Kind::Time:
        return formatTime(wholeNumber(value));
    case Kind::Pattern:
        return formatPattern(value);
    case Kind::Unknown:
        break;
    }
    return value.toString();
}

QString Picture::formatNumber(const QVariant &value, const QLocale &locale) const
{
    bool negative = false;
    QString whole;
    QString fraction;
    // Real values, and text when decimals are wanted, are rounded to the picture's decimals by
    // QString::number. Anything else is a whole number with zero decimals, so text "12.5" under
    // "@n5" rounds through wholeNumber to 13.
    if (isFloating(value) || (m_decimals > 0 && value.typeId() == QMetaType::QString)) {
        double d = value.toDouble();
        if (!std::isfinite(d))
            d = 0;
        const QString digits = QString::number(std::fabs(d), 'f', m_decimals);
        const qsizetype dot = digits.indexOf(u'.');
        whole = dot < 0 ? digits : digits.left(dot);
        fraction = dot < 0 ? QString() : digits.mid(dot + 1);
        negative = d < 0;
    } else {
        const qint64 n = wholeNumber(value);
        negative = n < 0;
        // The magnitude is taken in unsigned arithmetic, so the lowest qint64 value negates
        // without overflow.
        const quint64 magnitude = negative ? 0 - quint64(n) : quint64(n);
        whole = QString::number(magnitude);
        fraction = QString(m_decimals, u'0');
    }
    auto isZero = [](const QString &digits) {
        for (QChar c : digits)
            if (c != u'0')
                return false;
        return true;
    };
    // Zero is judged on the digits after rounding, so -0.004 under two decimals shows as 0.00, not
    // -0.00, or as nothing under b.
    const bool zero = isZero(whole) && isZero(fraction);
    if (zero && m_blank)
        return {};
    if (zero)
        negative = false; // a negative fraction rounded away is no negative number

    // Groups of three run from the right: for 1234567 the first group has 1 digit, then come 234
    // and 567.
    auto compose = [&](bool grouped) {
        QString text;
        if (negative)
            text += u'-';
        if (grouped) {
            const QString separator = locale.groupSeparator();
            const qsizetype first = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
            text += QStringView(whole).first(first);
            for (qsizetype i = first; i < whole.size(); i += 3) {
                text += separator;
                text += QStringView(whole).sliced(i, 3);
            }
        } else {
            text += whole;
        }
        if (m_decimals > 0) {
            text += locale.decimalPoint();
            text += fraction;
        }
        return text;
    };
    // When grouping makes the text wider than the picture, it is rebuilt without separators: with
    // width 8, 1234567 shows as " 1234567" instead of "1,234,567" in a locale grouping with
    // commas. A text still wider than the width is never cut.
    QString text = compose(!m_noSeparators);
    if (!m_noSeparators && m_width >= 0 && text.size() > m_width)
        text = compose(false);
    if (m_width > text.size())
        text.prepend(QString(m_width - text.size(), u' '));
    return text;
}

QString Picture::formatDate(qint64 day, const QLocale *locale) const
{
    // Day 0 is blank only under b; otherwise it shows dayZero's date. A day with no valid date
    // shows nothing.
    if (day == 0 && m_blank)
        return {};
    const QDate date = day == 0 ? dayZero() : dateOfDay(day);
    if (!date.isValid())
        return {};
    // Only picture 18 picks the locale's long format; every other number without a built-in layout
    // uses the short one.
    const DateLayout *layout = builtInLayout(m_number);
    if (!layout)
        layout = &localeLayout(*locale, m_number == 18);
    QString out;
    const auto &parts = layout->parts;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const DatePart &part = parts.at(i);
        switch (part.kind) {
        case DatePart::Literal:
            // With '-' the separators between fields change, so "dd/MM/yyyy" shows as dd-MM-yyyy,
            // while literals before the first or after the last field stay.
            if (m_dashes && i > layout->firstField && i < layout->lastField)
                out += u'-';
            else
                out += part.text;
            break;
        case DatePart::Day:
            out += part.size == 2 ? twoDigits(date.day()) : QString::number(date.day());
            break;
        case DatePart::Month:
            out += part.size == 2 ? twoDigits(date.month()) : QString::number(date.month());
            break;
        case DatePart::MonthName:
            out += layout->names.months[part.size].at(date.month() - 1);
            break;
        case DatePart::Year:
            // Two-digit years show the last two digits of the absolute year. Four-digit years are
            // zero-padded to four, with a leading minus for negative years, so year 5 shows as
            // 0005.
            if (part.size == 2) {
                out += twoDigits(std::abs(date.year()) % 100);
            } else {
                if (date.year() < 0)
                    out += u'-';
                out += QString::number(std::abs(date.year())).rightJustified(4, u'0');
            }
            break;
        case DatePart::Weekday:
            out += layout->names.days[part.size].at(date.dayOfWeek() - 1);
            break;
        }
    }
    return out;
}

// Picture 1 shows hours and minutes, 3 a twelve-hour clock, and every other number hours, minutes
// and seconds.
QString Picture::formatTime(qint64 time) const
{
    if (time == 0 && m_blank)
        return {};
    const TimeParts t = timeParts(time);
    if (m_number == 1)
        return twoDigits(t.hours) + u':' + twoDigits(t.minutes);
    if (m_number == 3) {
        // Hours are taken modulo 24 first, and both 0 and 12 show as 12, so 13 shows as 01 PM and
        // 0 as 12 AM.
        const int hours = t.hours % 24;
        const int clock = hours % 12 == 0 ? 12 : hours % 12;
        return twoDigits(clock) + u':' + twoDigits(t.minutes) +
               (hours < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
    }
    return twoDigits(t.hours) + u':' + twoDigits(t.minutes) + u':' + twoDigits(t.seconds);
}

// Each # and < takes one digit, filled from the right end of the number padded with zeros; digits
// beyond the places go in front of the first place. Under "<<<#", 42 gives "  42", -42 gives "
// -42", and 12345 gives "12345".
QString Picture::formatPattern(const QVariant &value) const
{
    const qint64 n = wholeNumber(value);
    if (n == 0 && m_blank)
        return {};
    qsizetype places = 0;
    for (QChar c : m_pattern)
        if (c == u'#' || c == u'<')
            ++places;
    const quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    QString digits = QString::number(magnitude);
    QString extra;
    if (digits.size() > places) {
        extra = digits.left(digits.size() - places);
        digits = digits.right(places);
    } else {
        digits = digits.rightJustified(places, u'0');
    }
    QString out;
    qsizetype next = 0;
    qsizetype firstPlace = -1;
    qsizetype lastBlank = -1;
    // A < shows a space only while every digit before it was zero and nothing overflowed the
    // places, so zeros inside the number are kept.
    bool leading = extra.isEmpty();
    for (QChar c : m_pattern) {
        if (c != u'#' && c != u'<') {
            out += c;
            continue;
        }
        if (firstPlace < 0)
            firstPlace = out.size();
        const QChar digit = digits.at(next++);
        leading = leading && digit == u'0';
        if (c == u'<' && leading) {
            lastBlank = out.size();
            out += u' ';
        } else {
            out += digit;
        }
    }
    if (firstPlace < 0)
        firstPlace = out.size();
    out.insert(firstPlace, extra);
    // The minus takes the last leading blank when there is one; otherwise it goes just before the
    // first digit place.
    if (n < 0) {
        if (lastBlank >= 0)
            out[lastBlank + extra.size()] = u'-';
        else
            out.insert(firstPlace, u'-');
    }
    return out;
}

// ---- reading back ------------------------------------------------------

QVariant Picture::deformatIn(const QString &text, const QLocale *locale) const
{
    if (!locale && needsLocale()) {
        const QLocale system = QLocale::system();
        return deformatIn(text, &system);
    }
    switch (m_kind) {
    case Kind::String: {
        // The text is first cut to twice the width in UTF-16 units, which always holds width code
        // points, so a huge paste costs no more than the width. The result is then padded and
        // clipped like a stored field.
        if (m_width < 0)
            return clipped(text);
        // Only the first n characters count, however long the text.
        return clipped(fitToWidth(text.left(qsizetype(m_width) * 2), m_width));
    }
    case Kind::Number:
        return deformatNumber(text, *locale);
    case Kind::Date:
        return deformatDate(text, locale);
    case Kind::Time:
        // Time text over the length limit reads as 0 without being parsed.
        return text.size() > kLongestValueText ? qint64(0) : readTime(text);
    case Kind::Pattern:
        return deformatPattern(text);
    case Kind::Unknown:
        break;
    }
    return text;
}

QVariant Picture::deformatNumber(const QString &text, const QLocale &locale) const
{
    // Unreadable text gives 0 of the field's type: 0.0 under decimals, qint64 0 otherwise.
    const QVariant none = m_decimals > 0 ? QVariant(0.0) : QVariant(qint64(0));
    if (text.size() > kLongestValueText)
        return none;
    const QString t = text.trimmed();
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    qsizetype i = 0;
    bool negative = false;
    // One sign, possibly followed by spaces, is allowed at the start; a sign anywhere else fails
    // the whole text.
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negative = t.at(i) == u'-';
        ++i;
        while (i < t.size() && t.at(i).isSpace())
            ++i;
    }
    QString whole;
    QString fraction;
    bool inFraction = false;
    // Before the decimal point, digits, the locale's group separator and typed spaces are accepted
    // in any arrangement; after it, only digits. In an English locale "-1,234.5" gives whole 1234
    // and fraction 5.
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (isAsciiDigit(c)) {
            (inFraction ? fraction : whole) += c;
            ++i;
        } else if (!inFraction && !point.isEmpty() && QStringView(t).sliced(i).startsWith(point)) {
            inFraction = true;
            i += point.size();
        } else if (!inFraction && !group.isEmpty() && QStringView(t).sliced(i).startsWith(group)) {
            i += group.size();
        } else if (!inFraction && (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F))) {
            ++i; // a typed space where the locale groups with a special space
        } else {
            return none;
        }
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return none;
    if (m_decimals > 0) {
        bool ok = false;
        const QString number = (negative ? QStringLiteral("-") : QString()) +
                               (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.' +
                               (fraction.isEmpty() ? QStringLiteral("0") : fraction);
        const double d = number.toDouble(&ok);
        return ok && std::isfinite(d) ? QVariant(d) : none;
    }
    // A whole-number field drops the fraction.
    if (whole.isEmpty())
        return none;
    // Without decimals "-1,234.5" reads as -1234. A text with only a fraction, such as ".5", reads
    // as 0, and so does one beyond the qint64 range.
    bool ok = false;
    if (negative)
        whole.prepend(u'-');
    const qint64 n = whole.toLongLong(&ok);
    return ok ? QVariant(n) : none;
}

qint64 Picture::deformatDate(const QString &text, const QLocale *locale) const
{
    if (text.size() > kLongestValueText || text.trimmed().isEmpty())
        return 0;
    // A date pasted from elsewhere is mostly in the international form
    // (1999-06-13); no picture's own order starts with a four-digit year
    // followed by two more parts, so it is read as such under every picture.
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch())
        return dayNumber(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
    // Otherwise the same layout formatDate would use reads the text, so a date shown under a
    // picture reads back under it.
    const DateLayout *layout = builtInLayout(m_number);
    if (!layout)
        layout = &localeLayout(*locale, m_number == 18);
    return DateReader(text, *layout, m_dashes).read();
}

// Blank text and string pictures always pass; dates, times and patterns pass when deformat gives a
// non-zero value.
bool Picture::reads(const QString &text) const
{
    if (text.trimmed().isEmpty())
        return true;
    switch (m_kind) {
    case Kind::Date:
    case Kind::Time:
    case Kind::Pattern:
        // No typed date or time stands for 0: 0 is what a text that does not fit reads as.
        return deformat(text).toLongLong() != 0;
    // A number needs more than a non-zero result: "0,00" reads as 0 yet is a written zero. A text
    // made only of zeros, signs, spaces and the system locale's point and group separator
    // therefore passes, while "abc", or "-" with no zero, fails.
    case Kind::Number: {
        if (deformat(text).toDouble() != 0)
            return true;
        // A written zero reads as one; anything else that gives 0 did not fit.
        const QLocale system = QLocale::system();
        bool zero = false;
        for (const QChar c : text.trimmed()) {
            if (c == u'0')
                zero = true;
            else if (c != u'+' && c != u'-' && !c.isSpace() && QString(c) != system.decimalPoint()
                     && QString(c) != system.groupSeparator())
                return false;
        }
        return zero;
    }
    case Kind::String:
    case Kind::Unknown:
        break;
    }
    return true;
}

// Text exactly as long as the pattern is first read by position: under "(###) ###-####", "(555)
// 123-4567" keeps the digits at the ten places, giving 5551234567. A space at a place is skipped.
qint64 Picture::deformatPattern(const QString &text) const
{
    if (text.size() > kLongestValueText)
        return 0;
    auto isPlace = [](QChar c) { return c == u'#' || c == u'<'; };
    QString number;
    // Typed in the pattern's own shape: the digits are where its places are.
    bool positional = text.size() == m_pattern.size();
    if (positional) {
        for (qsizetype i = 0; i < text.size() && positional; ++i) {
            const QChar c = text.at(i);
            if (!isPlace(m_pattern.at(i)))
                continue;
            if (isAsciiDigit(c) || c == u'-')
                number += c;
            else if (c != u' ')
                positional = false;
        }
    }
    // Otherwise every digit and minus sign is kept, and spaces and any character of the pattern
    // are passed over; any other character makes the text read as 0.
    if (!positional) {
        // Otherwise whatever is left after the pattern's own characters.
        number.clear();
        for (QChar c : text) {
            if (isAsciiDigit(c) || c == u'-')
                number += c;
            else if (c != u' ' && !m_pattern.contains(c))
                return 0;
        }
    }
    if (number.isEmpty())
        return 0;
    // A collected number that does not parse, such as one beyond the qint64 range, reads as 0.
    bool ok = false;
    const qint64 n = number.toLongLong(&ok);
    return ok ? n : 0;
}

// ---- free functions ----------------------------------------------------

QString format(const QVariant &value, const QString &picture)
{
    // Each call parses the picture at most once per thread, through the cache.
    return Picture::cached(picture).format(value);
}

QString format(const QVariant &value, const QString &picture, const QLocale &locale)
{
    return Picture::cached(picture).format(value, locale);
}

QVariant deformat(const QString &text, const QString &picture)
{
    return Picture::cached(picture).deformat(text);
}

QVariant deformat(const QString &text, const QString &picture, const QLocale &locale)
{
    return Picture::cached(picture).deformat(text, locale);
}

// Places the year in the hundred years starting 90 years before thisYear: it is put in the century
// of that earliest year and moved up a century if it falls before it. With thisYear 2050 the
// earliest is 1960, so 70 gives 1970 and 59 gives 2059.
int expandTwoDigitYear(int twoDigits, int thisYear)
{
    const int earliest = thisYear - 90;
    // The double modulo keeps the remainder non-negative, so a negative earliest year is still
    // floored to its century.
    int year = earliest - ((earliest % 100) + 100) % 100 + twoDigits;
    if (year < earliest)
        year += 100;
    return year;
}

} // namespace cx
