#pragma once
// The words of a PDF file with their places, as poppler's `pdftotext -bbox`
// reads them: what a person sees on each page and where. Positions are in
// thousandths of an inch from the page's top-left corner, the unit of the
// report layouts.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct PdfWord {
    QString text;
    double x = 0, y = 0, right = 0, bottom = 0; // thousandths of an inch
};

struct PdfPage {
    double width = 0, height = 0; // thousandths of an inch
    QList<PdfWord> words;

    QStringList texts() const
    {
        QStringList out;
        for (const PdfWord &w : words)
            out << w.text;
        return out;
    }
    // The words whose top lies within `tolerance` of y, left to right, joined by blanks.
    QString lineAt(double y, double tolerance = 40) const
    {
        QList<PdfWord> line;
        for (const PdfWord &w : words)
            if (qAbs(w.y - y) <= tolerance)
                line << w;
        std::sort(line.begin(), line.end(),
                  [](const PdfWord &a, const PdfWord &b) { return a.x < b.x; });
        QStringList out;
        for (const PdfWord &w : line)
            out << w.text;
        return out.join(QLatin1Char(' '));
    }
    // The first word equal to text, or nullptr.
    const PdfWord *find(const QString &text) const
    {
        for (const PdfWord &w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
    // Every word's text, line by line, joined by blanks.
    QString allText() const { return texts().join(QLatin1Char(' ')); }
};

// The pages of the file; empty when pdftotext cannot read it.
inline QList<PdfPage> readPdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pageRe(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordRe(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>)re"));
    QList<PdfPage> pages;
    const QStringList parts = html.split(QStringLiteral("</page>"));
    for (const QString &part : parts) {
        const QRegularExpressionMatch pm = pageRe.match(part);
        if (!pm.hasMatch())
            continue;
        PdfPage page;
        page.width = pm.captured(1).toDouble() * 1000 / 72;
        page.height = pm.captured(2).toDouble() * 1000 / 72;
        auto it = wordRe.globalMatch(part, pm.capturedEnd());
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            PdfWord w;
            w.x = m.captured(1).toDouble() * 1000 / 72;
            w.y = m.captured(2).toDouble() * 1000 / 72;
            w.right = m.captured(3).toDouble() * 1000 / 72;
            w.bottom = m.captured(4).toDouble() * 1000 / 72;
            QString t = m.captured(5);
            t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            w.text = t;
            page.words << w;
        }
        // Reading order: line by line from the top, each line from the left
        // (words whose tops lie within 30 thousandths are one line).
        std::sort(page.words.begin(), page.words.end(),
                  [](const PdfWord &a, const PdfWord &b) { return a.y < b.y; });
        QList<PdfWord> ordered;
        for (qsizetype i = 0; i < page.words.size();) {
            qsizetype end = i + 1;
            while (end < page.words.size() && page.words.at(end).y - page.words.at(i).y <= 30)
                ++end;
            QList<PdfWord> line = page.words.mid(i, end - i);
            std::sort(line.begin(), line.end(),
                      [](const PdfWord &a, const PdfWord &b) { return a.x < b.x; });
            ordered << line;
            i = end;
        }
        page.words = ordered;
        pages << page;
    }
    return pages;
}
