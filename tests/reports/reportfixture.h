#pragma once
// A catalogue with a handful of songs chosen to show each report's rules, and
// a report environment whose windows answer as a test says: the criteria
// window, the category browse, the font dialog and the preview, with a
// printer that writes a PDF file.
#include "common/pdfwords.h"
#include "common/screenshots.h"
#include "platform/report/pagequeue.h"
#include "platform/report/printpages.h"
#include "reports/reportenvironment.h"
#include "reports/reportrun.h"
#include "reports/songreports.h"
#include "store/catalogue.h"
#include "store/fieldnames.h"

#include <QPrinter>
#include <QProcess>

using namespace cx;

struct FixtureSong {
    const char *artist, *title, *album, *media, *fileNumber;
    qint64 category, chart, bpm;
    const char *udk;
    qint64 release, track;
};

// Artist order: Abba, Abba (*), Beatles, Björk, bob marley, Carpenters, Cher, Dido.
inline const FixtureSong kSongs[] = {
    {"Beatles, The", "Yesterday", "Help!", "CD", "A10", 1, 1, 96, "blue", 1965, 13},
    {"Björk", "Army of Me", "Post", "CD", "B20", 2, 10, 0, "red", 1995, 1},
    {"bob marley", "Jamming", "Exodus", "Vinyl", "B05", 3, 15, 120, "green", 1977, 6},
    {"Abba (*)", "Waterloo", "Waterloo", "Cassette", "A01", 2, 2, 140, "", 1974, 1},
    {"Carpenters", "Close to You (Skips)", "Close to You", "CD", "C01", 2, 100, 100, "", 1970, 2},
    {"Cher", "Believe (skips)", "Believe", "CD", "C02", 2, 105, 133, "black", 1998, 1},
    {"Dido", "Thank You", "No Angel", "CD", "D01", 99, 0, 0, "", 1999, 7},
    {"Abba", "Mamma Mia", "Arrival", "CD", "A02", 2, 21, 0, "", 1975, 3},
};

struct ReportFixture {
    TestCatalogue catalogue;
    Program &program = *catalogue.program;
    ScriptedPrompter &prompter = catalogue.prompter;
    ReportEnvironment env;
    QPrinter printer{QPrinter::HighResolution};
    QString printedPdf = catalogue.dir.filePath(QStringLiteral("printed.pdf"));
    QString previewPdf = catalogue.dir.filePath(QStringLiteral("preview.pdf"));

    // What the criteria window leaves, and whether it is left with OK.
    ReportCriteria criteria;
    bool criteriaOk = true;
    QStringList nouns;
    // The category browse.
    bool categoryChosen = true;
    qint64 categoryId = 2;
    QString categoryName = QStringLiteral("Pop     ");
    int categoryCalls = 0;
    // The font dialog.
    std::optional<ReportFont> fontChoice;
    QList<ReportFont> fontStarts;
    // The preview: its answer, what it was shown, and a hook to act in it.
    int previewAnswer = 2;
    int previewCalls = 0;
    int previewPages = 0;
    std::function<void(PageQueue &)> inPreview;

    ReportFixture()
    {
        program.settings.dateFormat = QStringLiteral("n4b"); // release dates are years
        program.settings.udkPrompt = QStringLiteral("Mood");
        criteria.reportStyle = QStringLiteral("Standard");
        criteria.selectedOrAll = QStringLiteral("All");
        criteria.previewRequested = true;
        for (auto [id, name] : {std::pair{1, "Rock"}, {2, "Pop"}, {3, "Reggae"}})
            catalogue.add(TableId::Categories,
                          {{cat::CategoryID, id}, {cat::Category, QString::fromUtf8(name)}});
        for (const FixtureSong &s : kSongs)
            addSong(s);

        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printedPdf);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        env.printer = &printer;
        env.mainSettingsPath = catalogue.dir.filePath(QStringLiteral("CRXMAIN.INI"));
        env.pageFolder = catalogue.dir.filePath(QStringLiteral("pages"));
        QDir().mkpath(env.pageFolder);
        env.criteria = [this](const QString &noun) {
            nouns << noun;
            if (criteriaOk)
                program.criteria = criteria;
            return criteriaOk;
        };
        env.chooseCategory = [this](qint64 &id, QString &name) {
            ++categoryCalls;
            id = categoryId;
            name = categoryName;
            return categoryChosen;
        };
        env.chooseFont = [this](const ReportFont &start) {
            fontStarts << start;
            return fontChoice;
        };
        env.preview = [this](PageQueue &pages, const QString &, std::function<void(int)> done) {
            ++previewCalls;
            previewPages = pages.count();
            QFile::remove(previewPdf);
            const QString error = savePagesAsPdf(pages, previewPdf);
            if (!error.isEmpty())
                qWarning() << error;
            if (inPreview)
                inPreview(pages);
            done(previewAnswer);
        };
    }

    void addSong(const FixtureSong &s)
    {
        static qint64 id = 0;
        catalogue.add(TableId::Songs, {{mus::ID, ++id},
                                       {mus::Artist, QString::fromUtf8(s.artist)},
                                       {mus::Title, QString::fromUtf8(s.title)},
                                       {mus::Album, QString::fromUtf8(s.album)},
                                       {mus::Media, QString::fromUtf8(s.media)},
                                       {mus::FileNumber, QString::fromUtf8(s.fileNumber)},
                                       {mus::CategoryID, s.category},
                                       {mus::ChartNumber, s.chart},
                                       {mus::BeatsPerMinute, s.bpm},
                                       {mus::UserDefinedKeyField, QString::fromUtf8(s.udk)},
                                       {mus::ReleaseDate, s.release},
                                       {mus::TrackNumber, s.track},
                                       {mus::Time, 24501}});
    }

    // Runs a report to its end; `betweenTicks` is called after each tick
    // (with the tick's number) and may cancel.
    ReportRun::Outcome run(SongReport report,
                           const std::function<bool(ReportRun &, int)> &betweenTicks = {})
    {
        ReportRun r(program, env, songReportDefinition(report));
        if (!r.start())
            return r.outcome();
        int tick = 0;
        bool more = true;
        while (more) {
            more = r.tick();
            if (more && betweenTicks)
                more = betweenTicks(r, ++tick);
        }
        r.finish();
        lastRecordsPerCycle = r.recordsPerCycle();
        return r.outcome();
    }
    int lastRecordsPerCycle = 0;

    QList<PdfPage> previewed() const { return readPdfWords(previewPdf); }
    QList<PdfPage> printed() const { return readPdfWords(printedPdf); }

    // Every word of the pages in reading order.
    static QStringList words(const QList<PdfPage> &pages)
    {
        QStringList out;
        for (const PdfPage &p : pages)
            out << p.texts();
        return out;
    }

    // Pictures of the pages for a person to look at (CANTORIX_SCREENSHOTS).
    void keepPictures(const QString &pdf, const QString &name) const
    {
        if (!screenshotsWanted())
            return;
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), pdf,
                           qEnvironmentVariable("CANTORIX_SCREENSHOTS") + QLatin1Char('/') + name});
    }
};
