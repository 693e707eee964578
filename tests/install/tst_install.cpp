// `cmake --install` of this build into a staging prefix: the program, its
// desktop entry, its metainfo file and its icons land under the GNU install
// directories and nothing else does (no test program, benchmark or library);
// the files name each other and this version consistently; and the
// freedesktop validators accept them when they are installed.
#include "store/version.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace cx;

class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsTheProgramAndItsDataOnly();
    void desktopEntryStartsTheProgramWithItsIcon();
    void metainfoNamesTheEntryTheProgramAndThisVersion();
    void pngIconsAreDrawnAtTheirSize_data();
    void pngIconsAreDrawnAtTheirSize();
    void validatorsAccept_data();
    void validatorsAccept();

private:
    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }
    static QString bin() { return QStringLiteral(INSTALL_BINDIR); }
    static QString data() { return QStringLiteral(INSTALL_DATADIR); }
    static QString programPath() { return bin() + QStringLiteral("/" PROGRAM_NAME); }
    static QString desktopPath() { return data() + QStringLiteral("/applications/") + applicationId() + QStringLiteral(".desktop"); }
    static QString metainfoPath()
    {
        return data() + QStringLiteral("/metainfo/") + applicationId() + QStringLiteral(".metainfo.xml");
    }
    static QString iconPath(const QString &size, const QString &suffix)
    {
        return data() + QStringLiteral("/icons/hicolor/") + size + QStringLiteral("/apps/") + applicationId() + suffix;
    }
    static QStringList iconSizes() { return QStringLiteral(ICON_SIZES).split(u' ', Qt::SkipEmptyParts); }

    QTemporaryDir m_prefix;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    // A DESTDIR in the environment would put the files elsewhere.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESTDIR"));
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND_PATH),
                  {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    const QByteArray output = install.readAll();
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, output.constData());
}

void TestInstall::installsTheProgramAndItsDataOnly()
{
    QStringList expected{programPath(), desktopPath(), metainfoPath(), iconPath(QStringLiteral("scalable"), QStringLiteral(".svg"))};
    for (const QString &size : iconSizes())
        expected << iconPath(size + u'x' + size, QStringLiteral(".png"));
    QStringList found;
    QDirIterator it(m_prefix.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(m_prefix.path()).relativeFilePath(it.next());
    QStringList missing, extra;
    for (const QString &path : expected)
        if (!found.contains(path))
            missing << path;
    for (const QString &path : found)
        if (!expected.contains(path))
            extra << path;
    QVERIFY2(missing.isEmpty() && extra.isEmpty(),
             qPrintable(QStringLiteral("missing: %1; not expected: %2").arg(missing.join(u' '), extra.join(u' '))));
    QVERIFY(QFileInfo(installed(programPath())).isExecutable());
}

// The [Desktop Entry] group of a desktop file as key and value.
static QHash<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains(u'=') && !line.startsWith(u'#'))
            keys.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1).trimmed());
    }
    return keys;
}

void TestInstall::desktopEntryStartsTheProgramWithItsIcon()
{
    const QHash<QString, QString> entry = desktopEntry(installed(desktopPath()));
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Cantorix"));
    // Exec starts the installed program (found on the PATH, so by its name
    // alone) in ~/Cantorix, the data directory the README's start command
    // uses: the program works in its working directory, and a menu starts
    // programs in the home directory.
    const QString exec = entry.value(QStringLiteral("Exec"));
    QVERIFY2(exec.startsWith(QStringLiteral("sh -c ")), qPrintable(exec));
    QVERIFY2(exec.endsWith(QStringLiteral("exec ") + QFileInfo(programPath()).fileName() + u'"'), qPrintable(exec));
    QVERIFY2(exec.contains(QStringLiteral("$HOME/Cantorix")), qPrintable(exec));
    // Icon is a theme name, and the theme has an icon of that name.
    const QString icon = entry.value(QStringLiteral("Icon"));
    QCOMPARE(icon, applicationId());
    QVERIFY(QFileInfo::exists(installed(data() + QStringLiteral("/icons/hicolor/scalable/apps/") + icon + QStringLiteral(".svg"))));
}

void TestInstall::metainfoNamesTheEntryTheProgramAndThisVersion()
{
    QFile file(installed(metainfoPath()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id, launchable, binary;
    QStringList releases;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("launchable") && xml.attributes().value(QLatin1String("type")) == QLatin1String("desktop-id"))
            launchable = xml.readElementText();
        else if (xml.name() == QLatin1String("binary"))
            binary = xml.readElementText();
        else if (xml.name() == QLatin1String("release"))
            releases << xml.attributes().value(QLatin1String("version")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, applicationId());
    QCOMPARE(launchable, QFileInfo(desktopPath()).fileName());
    QCOMPARE(binary, QFileInfo(programPath()).fileName());
    // The newest release is the first and is this program's version.
    QVERIFY(!releases.isEmpty());
    QCOMPARE(releases.first(), programVersion());
}

void TestInstall::pngIconsAreDrawnAtTheirSize_data()
{
    QTest::addColumn<int>("size");
    for (const QString &size : iconSizes())
        QTest::newRow(qPrintable(size)) << size.toInt();
}

void TestInstall::pngIconsAreDrawnAtTheirSize()
{
    QFETCH(int, size);
    const QString name = QString::number(size);
    const QImage image(installed(iconPath(name + u'x' + name, QStringLiteral(".png"))));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(size, size));
    // The picture is drawn (the disc's centre is opaque) on a transparent
    // ground (a corner, outside the disc).
    QCOMPARE(qAlpha(image.pixel(size * 34 / 64, size * 30 / 64)), 255);
    QCOMPARE(qAlpha(image.pixel(size - 1, 0)), 0);
}

void TestInstall::validatorsAccept_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate") << QStringList{installed(desktopPath())};
    QTest::newRow("metainfo") << QStringLiteral("appstreamcli")
                              << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"), installed(metainfoPath())};
}

void TestInstall::validatorsAccept()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    QProcess validator;
    validator.setProcessChannelMode(QProcess::MergedChannels);
    validator.start(path, arguments);
    QVERIFY(validator.waitForFinished(60000));
    const QString output = QString::fromUtf8(validator.readAll());
    QVERIFY2(validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0, qPrintable(output));
    // Warnings and hints leave the exit code at 0: none is accepted either.
    // (appstreamcli's pedantic remarks, "P:", are not shown without --pedantic.)
    for (const QString &line : output.split(u'\n')) {
        const bool remark = line.contains(QLatin1String(": warning: ")) || line.contains(QLatin1String(": hint: "))
            || line.startsWith(QLatin1String("W: ")) || line.startsWith(QLatin1String("I: "));
        QVERIFY2(!remark, qPrintable(output));
    }
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
