/*
 * Builds the page layouts and report definitions for the song list reports. Each member pairs a
 * Standard layout with a one-line Brief twin. Each layout function describes a Page plus lists of
 * Columns and Captions in inches, and build() turns them into a ReportLayout with a header (title,
 * grey caption band, captions), one detail band and a footer (date, page number), all in mils.
 * songReportDefinition() fills a Member for the chosen report, and definitionOf() makes the two
 * ReportDefinitions from it, attaching the Brief one to the Standard one. Layout functions read
 * only udkCaption and title from the ReportContext, and only some of them do.
 */
#include "reports/songreports.h"

#include "store/fieldnames.h"

#include <QCoreApplication>

#include <cmath>

namespace cx
{

namespace
{

// Measures below are in inches, as the layouts were drawn; controls take
// thousandths of an inch (mils).
int mils(double inches)
{
    // Rounds to the nearest mil, so 1.708 inches becomes 1708 and 7.01 becomes 7010; every
    // rectangle below passes through here.
    return int(std::lround(inches * 1000));
}

// Uses the "SongReports" context, the same context the QT_TRANSLATE_NOOP markers in
// songReportDefinition use, so the nouns they mark are found when noun() translates them.
QString tr(const char *text)
{
    return QCoreApplication::translate("SongReports", text);
}

// Opaque ARGB colours handed to the box of the header's caption band.
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kGrey = 0xffc0c0c0;
// A line of 8-point text, and the gap kept between a column and the next.
constexpr double kLineHeight = 0.15;
// Subtracted from every computed width, so a column or caption sized by widthOf stops 11 mils
// short of the next one.
constexpr double kGap = 0.011;

// The layout's default font for every control that is not given its own.
ReportFont reportFont()
{
    return layout::font(QStringLiteral("MS Sans Serif"), 8);
}
// The same face as reportFont at weight 700, applied only to the header title.
ReportFont titleFont()
{
    return layout::font(QStringLiteral("MS Sans Serif"), 8, 700);
}
// Applied only to the footer's page-number control.
ReportFont pageNumberFont()
{
    return layout::font(QStringLiteral("Arial"), 8);
}

// One value of a detail band. A width of 0 reaches to the next column of the
// same line (or to the band's right edge).
struct Column {
    // Inches from the detail band's left edge.
    double x;
    QString source;
    QString picture;
    // Index into Page::lines, which gives the y of the control.
    int line = 0;
    // Zero or less means build() computes it with widthOf from the next column on the same line.
    double width = 0;
    Justify justify = Justify::Left;
};

// One caption of the header's grey band; the width is found as for columns.
struct Caption {
    double x;
    QString text;
    // Index into Page::captionRows.
    int row = 0;
    // Here justify comes before width, unlike in Column, so a brace initialiser with four values
    // sets justify, and a fifth sets width.
    Justify justify = Justify::Left;
    double width = 0;
};

// Everything of a page that is not a column or a caption.
struct Page {
    QString title; // empty: the computed title of the run, set by the layout as its job title
    // Header, body and footer positions are inches on the page, while bands and captions are
    // placed relative to their own band.
    double headerX, headerY, headerWidth, headerHeight;
    double bodyX, bodyY, bodyWidth, bodyHeight;
    double bandY, bandHeight; // the grey caption band, from the header's top
    double bandX = 0;
    QList<double> captionRows; // the caption rows' y, from the header's top
    QList<double> separators;  // vertical lines across the grey band
    double detailHeight;
    QList<double> lines; // the detail lines' y
    double footerX, footerY, footerWidth;
    bool footerDate = true;  // the print date at the footer's left
    // The page number runs from here to the footer's right edge.
    double pageNumberX;      // from the footer's left
    bool footerRule = false; // a line across the footer's full width
};

// A next position of 0, or one not to the right of x, means there is no next control, and the
// width runs to the right edge. For example, x 0.042 with next 1.656 gives 1.656 - 0.042 - 0.011 =
// 1.603 inches.
double widthOf(double x, double next, double right)
{
    return (next > x ? next : right) - x - kGap;
}

// The three bands number their controls from separate bases: header from 1, detail from 100,
// footer from 200. Captions and columns are emitted in list order, and each auto width looks only
// at later entries of the same row or line, so a row must be listed from left to right.
ReportLayout build(const QString &name, const Page &page, const QList<Column> &columns,
                   const QList<Caption> &captions)
{
    ReportLayout l;
    l.name = name;
    // The title the user knows the report by: the preview's caption and the
    // print job's name. The procedure's name is no title.
    l.jobTitle = page.title;
    l.font = reportFont();
    l.body = QRect(mils(page.bodyX), mils(page.bodyY), mils(page.bodyWidth), mils(page.bodyHeight));
    int number = 1;

    l.header.name = QStringLiteral("header");
    l.header.rect = QRect(mils(page.headerX), mils(page.headerY), mils(page.headerWidth),
                          mils(page.headerHeight));
    // The title spans the full header width, 0.2 inch tall and 0.021 inch from the header's top.
    const QRect titleRect(0, mils(0.021), mils(page.headerWidth), mils(0.2));
    // An empty page title shows the run's computed title through a field with picture @s80;
    // otherwise the fixed text is printed.
    l.header.controls << layout::withFont(
        page.title.isEmpty() ? layout::field(number++, titleRect, reportvalue::title(),
                                             QStringLiteral("@s80"), Justify::Center)
                             : layout::text(number++, titleRect, page.title, Justify::Center),
        titleFont());
    // The band reaches from bandX to the header's right edge, less 10 mils. On the Standard page
    // that is 7.01 - 0.01 = 7.0 inches, so 7000 - 10 = 6990 mils.
    const double bandWidth = page.headerWidth - page.bandX;
    l.header.controls << layout::box(number++,
                                     QRect(mils(page.bandX), mils(page.bandY),
                                           mils(bandWidth) - mils(0.01), mils(page.bandHeight)),
                                     kBlack, kGrey);
    // Zero-width vertical lines spanning the band's height, one at each separator x.
    for (double x : page.separators)
        l.header.controls << layout::line(
            number++, QRect(mils(x), mils(page.bandY), 0, mils(page.bandHeight)));
    for (int i = 0; i < captions.size(); ++i) {
        const Caption &c = captions.at(i);
        double next = 0;
        // Takes the first later caption on the same row; the loop stops as soon as next is set.
        // For By Artist, "Chart" at 6.531 on row 1 has none, so its width is 7.01 - 6.531 - 0.011
        // = 0.468.
        for (int j = i + 1; j < captions.size() && next == 0; ++j)
            if (captions.at(j).row == c.row)
                next = captions.at(j).x;
        // An explicit width wins, which is how "Trk" is made as wide as the track numbers below
        // it.
        const double width = c.width > 0 ? c.width : widthOf(c.x, next, page.headerWidth);
        l.header.controls << layout::text(
            number++,
            QRect(mils(c.x), mils(page.captionRows.at(c.row)), mils(width), mils(kLineHeight)),
            c.text, c.justify);
    }

    ReportBand detail;
    detail.name = QStringLiteral("detail");
    // One detail band per record, at the band's own origin, as wide as the body.
    detail.rect = QRect(0, 0, mils(page.bodyWidth), mils(page.detailHeight));
    number = 100;
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns.at(i);
        double width = c.width;
        if (width <= 0) {
            double next = 0;
            for (int j = i + 1; j < columns.size() && next == 0; ++j)
                if (columns.at(j).line == c.line)
                    next = columns.at(j).x;
            width = widthOf(c.x, next, page.bodyWidth);
        }
        detail.controls << layout::field(
            number++, QRect(mils(c.x), mils(page.lines.at(c.line)), mils(width), mils(kLineHeight)),
            c.source, c.picture, c.justify);
    }
    l.details << detail;

    number = 200;
    l.footer.name = QStringLiteral("footer");
    // The footer is a fixed 0.25 inch tall.
    l.footer.rect =
        QRect(mils(page.footerX), mils(page.footerY), mils(page.footerWidth), mils(0.25));
    double textY = 0.021;
    // With a rule across the footer's top, the date and page number move down from 0.021 to 0.042
    // inch.
    if (page.footerRule) {
        l.footer.controls << layout::line(number++, QRect(0, 0, mils(page.footerWidth), 0));
        textY = 0.042;
    }
    if (page.footerDate)
        l.footer.controls << layout::field(
            number++, QRect(mils(0.021), mils(textY), mils(2.5), mils(kLineHeight)),
            reportvalue::date(), QStringLiteral("@d4"));
    // On the Standard page the page number is 7.01 - 6.281 = 0.729 inch wide.
    l.footer.controls << layout::withFont(
        layout::pageNumber(number++,
                           QRect(mils(page.pageNumberX), mils(textY),
                                 mils(page.footerWidth - page.pageNumberX), mils(kLineHeight)),
                           QStringLiteral("@pPage <<<#p")),
        pageNumberFont());
    return l;
}

// --- the Standard list page shared by six members

Page standardPage(const QString &title, double bodyY, double footerY)
{
    Page p;
    p.title = title;
    p.headerX = 0.49, p.headerY = 1.0, p.headerWidth = 7.01, p.headerHeight = 0.719;
    p.bodyX = 0.49, p.bodyY = bodyY, p.bodyWidth = 7.01, p.bodyHeight = footerY - bodyY;
    p.bandX = 0.01, p.bandY = 0.271, p.bandHeight = 0.45;
    p.captionRows = {0.313, 0.490};
    p.detailHeight = 0.344;
    p.lines = {0.021, 0.167};
    p.footerX = 0.49, p.footerY = footerY, p.footerWidth = 7.01;
    p.pageNumberX = 6.281;
    return p;
}

// The second line of the Standard members: file number, release date,
// track and chart, at the positions of By Artist unless given.
QList<Column> secondLine(double fileX = 3.208, double dateX = 4.781)
{
    return {{fileX, mus::FileNumber, QStringLiteral("@s20"), 1},
            {dateX, mus::ReleaseDate, QStringLiteral("@d3b"), 1},
            {5.979, mus::TrackNumber, QStringLiteral("@n3b"), 1},
            {6.521, mus::ChartNumber, QStringLiteral("@n3b"), 1}};
}

QList<Caption> secondCaptions(double fileX = 3.219, double dateX = 4.792)
{
    // Each caption sits 0.011 inch to the right of the column it names, except Track and Chart,
    // which sit 0.010 to the left.
    return {{fileX, tr("File Number"), 1},
            {dateX, tr("Release Date"), 1},
            {5.969, tr("Track"), 1},
            {6.531, tr("Chart"), 1}};
}

ReportLayout printByArtist(const ReportContext &)
{
    const QList<Column> columns =
        QList<Column>{{0.031, mus::Artist, QStringLiteral("@s40"), 0, 1.604},
                      {1.646, mus::Title, QStringLiteral("@s40"), 0, 1.531},
                      {3.208, mus::Album, QStringLiteral("@s40"), 0, 1.552},
                      {4.781, mus::Media, QStringLiteral("@s20"), 0, 1.188},
                      {5.979, cat::Category, QStringLiteral("@s30"), 0, 0.979}} +
        secondLine();
    const QList<Caption> captions = QList<Caption>{{0.042, tr("Artist")},
                                                   {1.656, tr("Title")},
                                                   {3.219, tr("Album")},
                                                   {4.792, tr("Media")},
                                                   {5.969, tr("Category")}} +
                                    secondCaptions();
    // The body ends at 9.0 inches here, against 10.385 for By Title, By Album, By Media and By
    // UDK.
    return build(QStringLiteral("PrintMUS:SongsByArtist"),
                 standardPage(tr("Songs by Artist"), 1.708, 9.0), columns, captions);
}

ReportLayout printByTitle(const ReportContext &)
{
    const QList<Column> columns =
        QList<Column>{{0.031, mus::Title, QStringLiteral("@s40"), 0, 1.604},
                      {1.646, mus::Artist, QStringLiteral("@s40"), 0, 1.531},
                      {3.208, mus::Album, QStringLiteral("@s40"), 0, 1.552},
                      {4.781, mus::Media, QStringLiteral("@s20"), 0, 1.188},
                      {5.979, cat::Category, QStringLiteral("@s30"), 0, 0.979}} +
        secondLine();
    const QList<Caption> captions = QList<Caption>{{0.042, tr("Title")},
                                                   {1.656, tr("Artist")},
                                                   {3.219, tr("Album")},
                                                   {4.792, tr("Media")},
                                                   {5.969, tr("Category")}} +
                                    secondCaptions();
    return build(QStringLiteral("PrintMUS:SongsByTitle"),
                 standardPage(tr("Songs by Title"), 1.760, 10.385), columns, captions);
}

ReportLayout printByAlbum(const ReportContext &)
{
    const QList<Column> columns =
        QList<Column>{{0.031, mus::Album, QStringLiteral("@s40"), 0, 1.604},
                      {1.646, mus::Artist, QStringLiteral("@s40"), 0, 1.531},
                      {3.208, mus::Title, QStringLiteral("@s40"), 0, 1.552},
                      {4.781, mus::Media, QStringLiteral("@s20"), 0, 1.188},
                      {5.979, cat::Category, QStringLiteral("@s30"), 0, 0.979}} +
        secondLine();
    const QList<Caption> captions = QList<Caption>{{0.042, tr("Album")},
                                                   {1.656, tr("Artist")},
                                                   {3.219, tr("Title")},
                                                   {4.792, tr("Media")},
                                                   {5.969, tr("Category")}} +
                                    secondCaptions();
    return build(QStringLiteral("PrintMUS:SongsByAlbum"),
                 standardPage(tr("Songs by Album"), 1.708, 10.385), columns, captions);
}

ReportLayout printByMedia(const ReportContext &)
{
    // Only Category has a fixed width. The other line-0 columns stretch to the next column, and
    // the second line shifts to the Album and Artist positions.
    const QList<Column> columns =
        QList<Column>{{0.052, mus::Media, QStringLiteral("@s20")},
                      {1.417, mus::Title, QStringLiteral("@s40")},
                      {2.979, mus::Album, QStringLiteral("@s40")},
                      {4.552, mus::Artist, QStringLiteral("@s40")},
                      {5.979, cat::Category, QStringLiteral("@s30"), 0, 0.979}} +
        secondLine(2.979, 4.552);
    const QList<Caption> captions = QList<Caption>{{0.063, tr("Media")},
                                                   {1.427, tr("Title")},
                                                   {2.990, tr("Album")},
                                                   {4.563, tr("Artist")},
                                                   {5.969, tr("Category")}} +
                                    secondCaptions(2.990, 4.563);
    return build(QStringLiteral("PrintMUS:SongsByMedia"),
                 standardPage(tr("Songs by Media"), 1.708, 10.385), columns, captions);
}

ReportLayout printByBpm(const ReportContext &)
{
    // The BPM column has an auto width up to Artist at 0.323: 0.323 - 0.031 - 0.011 = 0.281 inch.
    const QList<Column> columns =
        QList<Column>{{0.031, mus::BeatsPerMinute, QStringLiteral("@n_3b")},
                      {0.323, mus::Artist, QStringLiteral("@s40"), 0, 1.344},
                      {1.677, mus::Title, QStringLiteral("@s40")},
                      {3.208, mus::Album, QStringLiteral("@s40"), 0, 1.552},
                      {4.781, mus::Media, QStringLiteral("@s20"), 0, 1.188},
                      {5.979, cat::Category, QStringLiteral("@s30"), 0, 0.979}} +
        secondLine();
    const QList<Caption> captions =
        QList<Caption>{{0.042, tr("BPM")},   {0.333, tr("Artist")}, {1.656, tr("Title")},
                       {3.219, tr("Album")}, {4.792, tr("Media")},  {5.969, tr("Category")}} +
        secondCaptions();
    return build(QStringLiteral("PrintMUS:SongsByBPM"),
                 standardPage(tr("Songs by Beats Per Minute"), 1.708, 9.0), columns, captions);
}

ReportLayout printByUdk(const ReportContext &context)
{
    const QList<Column> columns = {{0.010, mus::UserDefinedKeyField, QStringLiteral("@s30")},
                                   {1.333, mus::Artist, QStringLiteral("@s40")},
                                   {2.833, mus::Title, QStringLiteral("@s40")},
                                   {4.396, mus::Album, QStringLiteral("@s40")},
                                   {5.969, mus::Media, QStringLiteral("@s20")},
                                   {1.333, cat::Category, QStringLiteral("@s30"), 1},
                                   {2.833, mus::FileNumber, QStringLiteral("@s20"), 1},
                                   {4.396, mus::ReleaseDate, QStringLiteral("@d3b"), 1},
                                   {5.979, mus::TrackNumber, QStringLiteral("@n3b"), 1},
                                   {6.521, mus::ChartNumber, QStringLiteral("@n3b"), 1}};
    // The key's caption comes from the context and is cut to 20 characters; a shorter caption is
    // used whole.
    const QList<Caption> captions = {{0.021, context.udkCaption.left(20)},
                                     {1.343, tr("Artist")},
                                     {2.844, tr("Title")},
                                     {4.406, tr("Album")},
                                     {5.979, tr("Media")},
                                     {1.343, tr("Category"), 1},
                                     {2.844, tr("File Number"), 1},
                                     {4.406, tr("Release Date"), 1},
                                     {5.969, tr("Track"), 1},
                                     {6.531, tr("Chart"), 1}};
    return build(QStringLiteral("PrintMUS:SongsByUDK"),
                 standardPage(tr("Songs by User Defined Key"), 1.708, 10.385), columns, captions);
}

// --- By Chart and By Category: a narrower page at x = 1.0

Page narrowPage(const QString &title)
{
    // bandX keeps its default of 0, so the band starts at the header's left edge. The footer is at
    // 9.0 inches.
    Page p;
    p.title = title;
    p.headerX = 1.0, p.headerY = 1.0, p.headerWidth = 6.0, p.headerHeight = 0.719;
    p.bodyX = 1.0, p.bodyY = 1.72, p.bodyWidth = 6.0, p.bodyHeight = 7.281;
    p.bandY = 0.271, p.bandHeight = 0.45;
    p.captionRows = {0.313, 0.490};
    p.detailHeight = 0.344;
    p.lines = {0.021, 0.167};
    p.footerX = 1.0, p.footerY = 9.0, p.footerWidth = 6.0;
    p.pageNumberX = 5.25;
    return p;
}

ReportLayout printByChart(const ReportContext &)
{
    Page page = narrowPage(tr("Songs by Chart Number"));
    // This member prints no date in its footer, only the page number.
    page.footerDate = false;
    const QList<Column> columns = {{0.063, mus::ChartNumber, QStringLiteral("@n3")},
                                   {0.573, mus::Artist, QStringLiteral("@s40")},
                                   {2.469, mus::Title, QStringLiteral("@s40")},
                                   {4.417, mus::Album, QStringLiteral("@s40")},
                                   {0.573, mus::FileNumber, QStringLiteral("@s20"), 1},
                                   {2.469, mus::ReleaseDate, QStringLiteral("@d2"), 1},
                                   {4.417, mus::Media, QStringLiteral("@s20"), 1}};
    const QList<Caption> captions = {{0.073, tr("Chart #")},        {0.583, tr("Artist")},
                                     {2.479, tr("Title")},          {4.427, tr("Album")},
                                     {0.583, tr("File Number"), 1}, {2.479, tr("Release Date"), 1},
                                     {4.427, tr("Media"), 1}};
    return build(QStringLiteral("PrintMUS:SongsByChart"), page, columns, captions);
}

ReportLayout printByCategory(const ReportContext &context)
{
    // With an empty title the header shows the run's computed title field, while build() leaves
    // jobTitle empty until it is set below.
    Page page = narrowPage(QString());
    // Three vertical lines split the band into four 1.5-inch cells that match the Artist, Title,
    // Album and Media columns.
    page.separators = {1.5, 3.0, 4.5};
    page.detailHeight = 0.333;
    const QList<Column> columns = {{0.042, mus::Artist, QStringLiteral("@s30")},
                                   {1.563, mus::Title, QStringLiteral("@s30")},
                                   {3.042, mus::Album, QStringLiteral("@s30")},
                                   {4.542, mus::Media, QStringLiteral("@s20")},
                                   {3.052, mus::FileNumber, QStringLiteral("@s10"), 1},
                                   {4.552, mus::ReleaseDate, QStringLiteral("@d3b"), 1}};
    const QList<Caption> captions = {{0.052, tr("Artist")},         {1.573, tr("Title")},
                                     {3.052, tr("Album")},          {4.552, tr("Media")},
                                     {3.052, tr("File Number"), 1}, {4.552, tr("Release Date"), 1}};
    ReportLayout l = build(QStringLiteral("PrintByCategory"), page, columns, captions);
    // The job title comes from the context, because the page itself has no fixed title.
    l.jobTitle = context.title;
    return l;
}

// --- Brief layouts: one line a song

Page briefPage(const QString &title)
{
    // One caption row and one detail line of 0.177 inch. footerRule is set, so the footer text
    // drops to 0.042.
    Page p;
    p.title = title;
    p.headerX = 0.5, p.headerY = 0.385, p.headerWidth = 7.49, p.headerHeight = 0.51;
    p.bodyX = 0.49, p.bodyY = 0.906, p.bodyWidth = 7.5, p.bodyHeight = 9.083;
    p.bandY = 0.26, p.bandHeight = 0.219;
    p.captionRows = {0.292};
    p.detailHeight = 0.177;
    p.lines = {0.01};
    p.footerX = 0.479, p.footerY = 10.0, p.footerWidth = 7.49;
    p.pageNumberX = 6.740;
    p.footerRule = true;
    return p;
}

// The columns after the album: file number, track, user-defined key, time.
// The right-aligned track numbers end a little before the key that follows.
constexpr double kTrackWidth = 0.229;

QList<Column> briefTail(double fileX, double trackX, double udkX)
{
    // Time always sits at 6.896 with a fixed width of 7.49 - 6.896 = 0.594 inch, whatever
    // positions are passed. For By Artist, the auto-width key at 6.510 reaches to Time: 6.896 -
    // 6.510 - 0.011 = 0.375.
    return {{fileX, mus::FileNumber, QStringLiteral("@s20")},
            {trackX, mus::TrackNumber, QStringLiteral("@n3b"), 0, kTrackWidth, Justify::Right},
            {udkX, mus::UserDefinedKeyField, QStringLiteral("@s30")},
            {6.896, mus::Time, QStringLiteral("@t4b"), 0, 7.49 - 6.896, Justify::Right}};
}

QList<Caption> briefTailCaptions(const ReportContext &context, double fileX, double trackX,
                                 double udkX)
{
    // "Trk" stands over the right-aligned track numbers: its width is theirs.
    return {{fileX, tr("File Number")},
            {trackX, tr("Trk"), 0, Justify::Right, kTrackWidth},
            {udkX, context.udkCaption.left(20)},
            {6.896, tr("Time"), 0, Justify::Right}};
}

// Three leading columns of auto width, followed by the shared tail at 5.552, 6.219 and 6.510;
// Album stretches to File Number at 5.552.
ReportLayout briefByArtist(const ReportContext &context)
{
    const QList<Column> columns = QList<Column>{{0.042, mus::Artist, QStringLiteral("@s40")},
                                                {1.938, mus::Title, QStringLiteral("@s40")},
                                                {4.094, mus::Album, QStringLiteral("@s40")}} +
                                  briefTail(5.552, 6.219, 6.510);
    const QList<Caption> captions =
        QList<Caption>{{0.042, tr("Artist")}, {1.938, tr("Title")}, {4.094, tr("Album")}} +
        briefTailCaptions(context, 5.552, 6.219, 6.510);
    return build(QStringLiteral("BriefMUS:SongsByArtist"), briefPage(tr("Songs by Artist")),
                 columns, captions);
}

ReportLayout briefByTitle(const ReportContext &context)
{
    const QList<Column> columns = QList<Column>{{0.042, mus::Title, QStringLiteral("@s40")},
                                                {2.198, mus::Artist, QStringLiteral("@s40")},
                                                {4.094, mus::Album, QStringLiteral("@s40")}} +
                                  briefTail(5.552, 6.219, 6.510);
    const QList<Caption> captions =
        QList<Caption>{{0.042, tr("Title")}, {2.198, tr("Artist")}, {4.094, tr("Album")}} +
        briefTailCaptions(context, 5.552, 6.219, 6.510);
    return build(QStringLiteral("BriefMUS:SongsByTitle"), briefPage(tr("Songs by Title")), columns,
                 captions);
}

// The BPM variant moves the whole tail right, to 5.708, 6.354 and 6.615, to make room for the
// leading BPM column.
ReportLayout briefByBpm(const ReportContext &context)
{
    const QList<Column> columns =
        QList<Column>{{0.042, mus::BeatsPerMinute, QStringLiteral("@n_3b")},
                      {0.354, mus::Artist, QStringLiteral("@s40")},
                      {2.115, mus::Title, QStringLiteral("@s40")},
                      {4.250, mus::Album, QStringLiteral("@s40")}} +
        briefTail(5.708, 6.354, 6.615);
    const QList<Caption> captions =
        QList<Caption>{
            {0.042, tr("BPM")}, {0.354, tr("Artist")}, {2.115, tr("Title")}, {4.250, tr("Album")}} +
        briefTailCaptions(context, 5.708, 6.354, 6.615);
    return build(QStringLiteral("BriefMUS:SongsByBPM"), briefPage(tr("Songs by Beats Per Minute")),
                 columns, captions);
}

// Brief By Album and By Media: a 7-inch page with the footer at 9 inches.
Page briefListPage(const QString &title)
{
    // The same band and line geometry as briefPage, but with no footer rule, so the footer text
    // stays at 0.021 inch.
    Page p;
    p.title = title;
    p.headerX = 0.49, p.headerY = 1.0, p.headerWidth = 7.0, p.headerHeight = 0.51;
    p.bodyX = 0.49, p.bodyY = 1.542, p.bodyWidth = 7.0, p.bodyHeight = 7.458;
    p.bandY = 0.26, p.bandHeight = 0.219;
    p.captionRows = {0.292};
    p.detailHeight = 0.177;
    p.lines = {0.01};
    p.footerX = 0.49, p.footerY = 9.0, p.footerWidth = 7.0;
    p.pageNumberX = 6.281;
    return p;
}

ReportLayout briefByAlbum(const ReportContext &)
{
    const QList<Column> columns = {{0.042, mus::Album, QStringLiteral("@s40")},
                                   {1.708, mus::Artist, QStringLiteral("@s40")},
                                   {3.448, mus::Title, QStringLiteral("@s40")},
                                   {4.917, mus::Media, QStringLiteral("@s20")},
                                   {6.229, mus::FileNumber, QStringLiteral("@s20")}};
    const QList<Caption> captions = {{0.042, tr("Album")},
                                     {1.708, tr("Artist")},
                                     {3.448, tr("Title")},
                                     {4.917, tr("Media")},
                                     {6.229, tr("File Number")}};
    return build(QStringLiteral("BriefMUS:SongsByAlbum"), briefListPage(tr("Songs by Album")),
                 columns, captions);
}

ReportLayout briefByMedia(const ReportContext &)
{
    const QList<Column> columns = {{0.042, mus::Media, QStringLiteral("@s20")},
                                   {1.344, mus::Artist, QStringLiteral("@s40")},
                                   {3.083, mus::Title, QStringLiteral("@s40")},
                                   {4.917, mus::Album, QStringLiteral("@s40")},
                                   {6.250, mus::FileNumber, QStringLiteral("@s20")}};
    const QList<Caption> captions = {{0.042, tr("Media")},
                                     {1.344, tr("Artist")},
                                     {3.083, tr("Title")},
                                     {4.917, tr("Album")},
                                     {6.250, tr("File Number")}};
    return build(QStringLiteral("BriefMUS:SongsByMedia"), briefListPage(tr("Songs by Media")),
                 columns, captions);
}

ReportLayout briefByChart(const ReportContext &)
{
    // Starts from the two-line narrow page and switches it to the one-line Brief geometry. The
    // body stays where narrowPage put it, at 1.72 inches.
    Page page = narrowPage(tr("Songs by Chart Number"));
    page.footerDate = false;
    page.bandHeight = 0.219;
    page.captionRows = {0.292};
    page.headerHeight = 0.51;
    page.detailHeight = 0.177;
    page.lines = {0.01};
    const QList<Column> columns = {{0.063, mus::ChartNumber, QStringLiteral("@n3")},
                                   {0.573, mus::Artist, QStringLiteral("@s40")},
                                   {2.469, mus::Title, QStringLiteral("@s40")},
                                   {4.417, mus::Album, QStringLiteral("@s40")}};
    const QList<Caption> captions = {
        {0.073, tr("Chart #")}, {0.583, tr("Artist")}, {2.479, tr("Title")}, {4.427, tr("Album")}};
    return build(QStringLiteral("BriefMUS:SongsByChart"), page, columns, captions);
}

ReportLayout briefByUdk(const ReportContext &context)
{
    // A page of its own: the body runs from 1.51 to 9.593, the footer starts at 9.625, and there
    // is no date.
    Page p;
    p.title = tr("Songs by User Defined Key");
    p.headerX = 0.5, p.headerY = 1.0, p.headerWidth = 6.979, p.headerHeight = 0.51;
    p.bodyX = 0.5, p.bodyY = 1.51, p.bodyWidth = 6.979, p.bodyHeight = 8.083;
    p.bandY = 0.26, p.bandHeight = 0.219;
    p.captionRows = {0.292};
    p.detailHeight = 0.177;
    p.lines = {0.01};
    p.footerX = 0.5, p.footerY = 9.625, p.footerWidth = 6.979;
    p.footerDate = false;
    p.pageNumberX = 6.25;
    const QList<Column> columns = {{0.031, mus::UserDefinedKeyField, QStringLiteral("@s30")},
                                   {1.5, mus::Artist, QStringLiteral("@s40")},
                                   {3.396, mus::Title, QStringLiteral("@s40")},
                                   {5.344, mus::Album, QStringLiteral("@s40")}};
    const QList<Caption> captions = {{0.031, context.udkCaption.left(20)},
                                     {1.5, tr("Artist")},
                                     {3.396, tr("Title")},
                                     {5.344, tr("Album")}};
    return build(QStringLiteral("BriefMUS:SongsByUDK"), p, columns, captions);
}

ReportLayout briefByCategory(const ReportContext &context)
{
    // title stays empty, so the header shows the run's title field, and the job title is taken
    // from the context below.
    Page p;
    p.headerX = 0.49, p.headerY = 1.0, p.headerWidth = 6.99, p.headerHeight = 0.51;
    p.bodyX = 0.49, p.bodyY = 1.531, p.bodyWidth = 6.99, p.bodyHeight = 7.469;
    p.bandY = 0.26, p.bandHeight = 0.219;
    p.captionRows = {0.292};
    p.detailHeight = 0.177;
    p.lines = {0.01};
    p.footerX = 0.49, p.footerY = 9.0, p.footerWidth = 6.99;
    p.pageNumberX = 6.281;
    const QList<Column> columns = {{0.042, mus::Artist, QStringLiteral("@s40")},
                                   {1.563, mus::Title, QStringLiteral("@s40")},
                                   {3.208, mus::Album, QStringLiteral("@s40")},
                                   {4.750, mus::Media, QStringLiteral("@s20")},
                                   {6.115, mus::FileNumber, QStringLiteral("@s20")}};
    const QList<Caption> captions = {{0.042, tr("Artist")},
                                     {1.563, tr("Title")},
                                     {3.208, tr("Album")},
                                     {4.750, tr("Media")},
                                     {6.115, tr("File Number")}};
    ReportLayout l = build(QStringLiteral("BriefByCategory"), p, columns, captions);
    l.jobTitle = context.title;
    return l;
}

// --- the members

bool hasPositiveTempo(const Record &song)
{
    // The BPM members' print condition: true only when the tempo is above zero.
    return song.number(mus::BeatsPerMinute) > 0;
}

std::function<QString(const ReportContext &)> noun(const char *plural)
{
    // Translated once, when the definition is made; the returned function ignores its context and
    // always gives the same text.
    const QString text = tr(plural);
    return [text](const ReportContext &) { return text; };
}

ReportJoin categoryJoin()
{
    // Links each song's CategoryID to the Categories table through cat::KeyCategoryID. It is
    // attached only to Standard members whose joinCategory is set.
    return {TableId::Categories, mus::CategoryID, cat::KeyCategoryID};
}

// Filled by positional brace initialisation in songReportDefinition, so the field order is
// binding: name, briefName, key, noun, selection, skipMarked, bpmOnly, standardFont, briefFont,
// joinCategory, choosesCategory, standard, brief.
struct Member {
    QString name, briefName;
    QString key;
    std::function<QString(const ReportContext &)> noun;
    QString selection;
    bool skipMarked;
    bool bpmOnly;
    bool standardFont, briefFont;
    bool joinCategory; // the Standard member prints the category's name
    bool choosesCategory;
    std::function<ReportLayout(const ReportContext &)> standard, brief;
};

std::shared_ptr<const ReportDefinition> definitionOf(const Member &m)
{
    // Both definitions get the same table, key, selection field and category choice, and the same
    // record filter and print condition when the member's flags ask for them.
    auto make = [&m](const QString &name, bool font,
                     const std::function<ReportLayout(const ReportContext &)> &layout, bool join) {
        auto d = std::make_shared<ReportDefinition>();
        d->name = name;
        d->table = TableId::Songs;
        d->key = m.key;
        d->selectionField = m.selection;
        d->customFont = font;
        d->choosesCategory = m.choosesCategory;
        if (join)
            d->joins << categoryJoin();
        if (m.skipMarked)
            d->recordFilter = [](const Record &song) { return !isMarkedSkipped(song); };
        if (m.bpmOnly)
            d->printCondition = hasPositiveTempo;
        d->layout = layout;
        return d;
    };
    // Both members read the same songs: the same key, filter, print
    // condition and category range. The twin runs inside its Standard member
    // and has no criteria noun: it takes the criteria and the category chosen
    // there.
    auto brief = make(m.briefName, m.briefFont, m.brief, false);
    auto standard = make(m.name, m.standardFont, m.standard, m.joinCategory);
    standard->noun = m.noun;
    standard->brief = brief;
    return standard;
}

} // namespace

// Both tests are case-sensitive. An artist containing "(*)" is skipped, and so is a title
// containing "(Skips)", but a title with "(skips)" in lower case is not.
bool isMarkedSkipped(const Record &song)
{
    return song.text(mus::Artist).contains(QStringLiteral("(*)")) ||
           song.text(mus::Title).contains(QStringLiteral("(Skips)"));
}

QList<SongReport> songReports()
{
    // The eight reports in the order they are offered; ByCategory comes before ByChart here,
    // unlike the switch below.
    return {SongReport::ByArtist,   SongReport::ByTitle, SongReport::ByAlbum, SongReport::ByMedia,
            SongReport::ByCategory, SongReport::ByChart, SongReport::ByBpm,   SongReport::ByUdk};
}

std::shared_ptr<const ReportDefinition> songReportDefinition(SongReport report)
{
    // Reading the flags by position: ByArtist and ByTitle skip marked songs and join the category,
    // ByAlbum and ByChart turn off the custom fonts they do not use, ByCategory alone chooses a
    // category, and ByBpm both skips marked songs and prints only positive tempos.
    switch (report) {
    case SongReport::ByArtist:
        return definitionOf({QStringLiteral("PrintMUS:SongsByArtist"),
                             QStringLiteral("BriefMUS:SongsByArtist"), mus::SongsByArtist,
                             noun(QT_TRANSLATE_NOOP("SongReports", "artists")), mus::Artist, true,
                             false, true, true, true, false, printByArtist, briefByArtist});
    case SongReport::ByTitle:
        return definitionOf({QStringLiteral("PrintMUS:SongsByTitle"),
                             QStringLiteral("BriefMUS:SongsByTitle"), mus::SongsByTitle,
                             noun(QT_TRANSLATE_NOOP("SongReports", "titles")), mus::Title, true,
                             false, true, true, true, false, printByTitle, briefByTitle});
    case SongReport::ByAlbum:
        return definitionOf({QStringLiteral("PrintMUS:SongsByAlbum"),
                             QStringLiteral("BriefMUS:SongsByAlbum"), mus::SongsByAlbum,
                             noun(QT_TRANSLATE_NOOP("SongReports", "albums")), mus::Album, false,
                             false, true, false, true, false, printByAlbum, briefByAlbum});
    case SongReport::ByMedia:
        return definitionOf({QStringLiteral("PrintMUS:SongsByMedia"),
                             QStringLiteral("BriefMUS:SongsByMedia"), mus::SongsByMedia,
                             noun(QT_TRANSLATE_NOOP("SongReports", "media")), mus::Media, false,
                             false, true, true, true, false, printByMedia, briefByMedia});
    case SongReport::ByCategory:
        return definitionOf({QStringLiteral("PrintByCategory"), QStringLiteral("BriefByCategory"),
                             mus::SongsByCategory,
                             noun(QT_TRANSLATE_NOOP("SongReports", "artists")), mus::Artist, false,
                             false, true, true, false, true, printByCategory, briefByCategory});
    case SongReport::ByChart:
        return definitionOf({QStringLiteral("PrintMUS:SongsByChart"),
                             QStringLiteral("BriefMUS:SongsByChart"), mus::SongsByChartNumber,
                             noun(QT_TRANSLATE_NOOP("SongReports", "chart numbers")),
                             mus::ChartNumber, false, false, false, false, false, false,
                             printByChart, briefByChart});
    case SongReport::ByBpm:
        return definitionOf({QStringLiteral("PrintMUS:SongsByBPM"),
                             QStringLiteral("BriefMUS:SongsByBPM"), mus::KeyBeatsPerMinute,
                             noun(QT_TRANSLATE_NOOP("SongReports", "BPMs")), mus::BeatsPerMinute,
                             true, true, true, true, true, false, printByBpm, briefByBpm});
    case SongReport::ByUdk:
        return definitionOf({QStringLiteral("PrintMUS:SongsByUDK"),
                             QStringLiteral("BriefMUS:SongsByUDK"), mus::SongsByUserDefinedKey,
                             [](const ReportContext &context) -> QString {
                                 // The noun is built from the key's caption, trimmed and
                                 // lower-cased, with "s" added, so " Genre " becomes "genres".
                                 return context.udkCaption.trimmed().toLower() +
                                        QStringLiteral("s");
                             },
                             mus::UserDefinedKeyField, false, false, true, false, true, false,
                             printByUdk, briefByUdk});
    }
    // Reached only for a value outside the enum; it returns a null pointer.
    return {};
}

} // namespace cx
