/*
 * Checks the compile information window and the helpers it draws on. creationStamp() gives the
 * build date and time, and stampDateText() and stampTimeText() print a stamp in the default
 * locale's short form, with dashes as date separators. noteWindowOpened() sets the change stamp
 * that a window built later shows. The window's values sit in read-only line edits that are found
 * by object name. Closing it writes its place to the position file under CompileDate, and the next
 * window shown starts there. Tests set the default locale they need, and cleanup() puts it back to
 * C after each test or row.
 */
#include "maintenance/compileinfowindow.h"
#include "maintenance/compilestamp.h"
#include "platform/settings/inifile.h"
#include "store/settingspaths.h"

#include "common/scratchdirectory.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace cx;
using namespace Qt::StringLiterals;

class TestCompileInformation : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void creationIsTheBuildStamp();
    void dateTextUsesDashes_data();
    void dateTextUsesDashes();
    void windowShowsTheStamps();
    void windowKeepsItsPlace();
};

void TestCompileInformation::creationIsTheBuildStamp()
{
    const CompileStamp created = creationStamp();
    QVERIFY(created.date.isValid());
    QVERIFY(created.time.isValid());
    // Built no later than now, and not before this program existed.
    QVERIFY(QDateTime(created.date, created.time) <= QDateTime::currentDateTime().addSecs(60));
    QVERIFY(created.date.year() >= 2024);
}

void TestCompileInformation::dateTextUsesDashes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // 5 March 2024 in each locale's short date, separators turned into "-".
    QTest::newRow("month first with slashes") << "en_US" << "3-5-24";
    QTest::newRow("day first with dots") << "de_DE" << "05-03-24";
    QTest::newRow("dashes already") << "sv_SE" << "2024-03-05";
    QTest::newRow("day first with slashes") << "en_GB" << "05-03-2024";
}

void TestCompileInformation::dateTextUsesDashes()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(stampDateText(QDate(2024, 3, 5)), text);
    // An invalid date gives an empty string, not a string of bare dashes.
    QCOMPARE(stampDateText(QDate()), QString());
}

void TestCompileInformation::windowShowsTheStamps()
{
    QLocale::setDefault(QLocale(u"en_US"_s));
    // The change stamp is set before the window is built. In en_US, 17:07:30 is shown as 05:07 PM,
    // with the seconds dropped and a 12-hour clock.
    noteWindowOpened(QDateTime(QDate(2024, 3, 5), QTime(17, 7, 30)));
    CompileInfoWindow window;
    QCOMPARE(window.windowTitle(), u"Compile Information"_s);
    // Fields are looked up by object name, so renaming a line edit's objectName breaks these
    // lookups.
    auto field = [&window](const char *name) { return window.findChild<QLineEdit *>(QString::fromLatin1(name)); };
    QCOMPARE(field("application")->text(), u"CRX97"_s);
    QCOMPARE(field("changeDate")->text(), u"3-5-24"_s);
    QCOMPARE(field("changeTime")->text(), u"05:07 PM"_s);
    QCOMPARE(field("creationDate")->text(), stampDateText(creationStamp().date));
    QCOMPARE(field("creationTime")->text(), stampTimeText(creationStamp().time));
    // The failure message names whichever line edit is still editable.
    for (QLineEdit *edit : window.findChildren<QLineEdit *>())
        QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
    QStringList labels;
    for (QLabel *l : window.findChildren<QLabel *>())
        labels << l->text();
    // Labels must match exactly, colons included. Application is the one label without a colon.
    for (const QString &expected : {u"Application"_s, u"Creation Date:"_s, u"Change Date:"_s, u"Creation Time:"_s,
                                    u"Change Time:"_s})
        QVERIFY2(labels.contains(expected), qPrintable(expected));
}

void TestCompileInformation::windowKeepsItsPlace()
{
    ScratchDirectory scratch;
    QPoint placed;
    {
        CompileInfoWindow window;
        window.show();
        window.move(140, 120);
        // The place is read back from geometry() after the move rather than taken as 140,120, so
        // the test compares against where the window actually ended up.
        placed = window.geometry().topLeft();
        // Closing through the button is the step expected to write XPosit and YPosit. The block
        // then destroys the window before the position file is read.
        window.findChild<QPushButton *>(u"closeButton"_s)->click();
        QVERIFY(!window.isVisible());
    }
    const IniFile positions(positionFilePath());
    QCOMPARE(positions.readNumber(u"CompileDate"_s, u"XPosit"_s), placed.x());
    QCOMPARE(positions.readNumber(u"CompileDate"_s, u"YPosit"_s), placed.y());
    // A window built afterwards must come up at the saved place.
    CompileInfoWindow again;
    again.show();
    QCOMPARE(again.geometry().topLeft(), placed);
}

QTEST_MAIN(TestCompileInformation)
#include "tst_compileinformation.moc"
