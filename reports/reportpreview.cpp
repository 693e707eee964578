/*
 * Builds the preview window's toolbar and scrolled page view over a page queue. Every button goes
 * through a PreviewController, which holds the current page, the page count, the marks and the
 * zoom state. Page moves go through showPage: the controller settles on a page, the PageView loads
 * that page's file, and refresh then sets the buttons, the mark check and the status text from the
 * controller. The first show runs layOut once. The window ends through end(), which emits finished
 * once, with 1 after an accepted print dialog or 2 otherwise, including a plain close.
 */
#include "reports/reportpreview.h"

#include "platform/report/pagepainter.h"
#include "platform/report/pagequeue.h"
#include "platform/report/printpages.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/prompter.h"
#include "reports/jumptopage.h"
#include "reports/pageview.h"
#include "reports/previewprintdialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace cx
{

// The controller is built on the same page queue the view reads from. m_chooseFile defaults to a
// save dialog parented to this window, and setFileChooser can replace it.
ReportPreview::ReportPreview(PageQueue &pages, Prompter &prompter, QWidget *parent)
    : QWidget(parent), m_pages(pages), m_prompter(prompter), m_controller(pages)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(tr("Report Preview"));
    m_chooseFile = [this](const QString &caption, const QString &filter) {
        return chooseFileToSave(this, caption, QString(), filter);
    };

    m_toolBar = new QToolBar;
    m_toolBar->setObjectName(QStringLiteral("previewTools"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Buttons given a slot are wired inside addButton. The four page-move buttons below pass
    // nullptr and are connected afterwards, because their page argument is worked out when they
    // are clicked.
    addButton(QStringLiteral("exit"), tr("Exit"), tr("Exit (Cancel Print)"), &ReportPreview::exit);
    addButton(QStringLiteral("zoomIn"), tr("+"), tr("Zoom In"), &ReportPreview::zoomIn);
    addButton(QStringLiteral("zoomOut"), tr("-"), tr("Zoom Out"), &ReportPreview::zoomOut);
    m_toolBar->addWidget(new QLabel(tr("Zoom:")));
    m_zoom = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setToolTip(tr("Select Zoom Size"));
    m_zoom->addItems(PreviewController::zoomEntries());
    m_toolBar->addWidget(m_zoom);
    // activated fires only on a user's choice, not on the setCurrentIndex in refresh, so refresh
    // never loops back into applyZoom.
    connect(m_zoom, &QComboBox::activated, this, &ReportPreview::applyZoom);
    addButton(QStringLiteral("first"), tr("|<"), tr("First Page"), nullptr);
    addButton(QStringLiteral("previous"), tr("<"), tr("Previous Page"), nullptr);
    addButton(QStringLiteral("next"), tr(">"), tr("Next Page"), nullptr);
    addButton(QStringLiteral("last"), tr(">|"), tr("Last Page"), nullptr);
    connect(action(QStringLiteral("first")), &QAction::triggered, this, [this] { showPage(1); });
    connect(action(QStringLiteral("previous")), &QAction::triggered, this,
            [this] { showPage(m_controller.currentPage() - 1); });
    connect(action(QStringLiteral("next")), &QAction::triggered, this,
            [this] { showPage(m_controller.currentPage() + 1); });
    connect(action(QStringLiteral("last")), &QAction::triggered, this,
            [this] { showPage(m_controller.pageCount()); });
    addButton(QStringLiteral("goToPage"), tr("Go To Page.."), QString(), &ReportPreview::goToPage);
    m_status = new QLabel(tr("Page 0 of 0"));
    m_status->setObjectName(QStringLiteral("status"));
    // The minimum width is measured from a five-digit sample, so the toolbar does not shift as
    // page numbers grow.
    m_status->setMinimumWidth(m_status->fontMetrics().horizontalAdvance(tr("Page 00000 of 00000")));
    m_toolBar->addWidget(m_status);
    addButton(QStringLiteral("saveMetafile"), tr("Save as Metafile.."), QString(),
              &ReportPreview::saveAsMetafile);
    addButton(QStringLiteral("savePdf"), tr("Save as PDF.."), tr("Save Every Page as a PDF File"),
              &ReportPreview::saveAsPdf);
    QAction *mark = addButton(QStringLiteral("mark"), tr("&Mark"), tr("Mark This Page"),
                              &ReportPreview::toggleMark);
    // The checked state is not kept by the button itself: refresh resets it from the controller's
    // mark of the page now shown.
    mark->setCheckable(true);
    addButton(QStringLiteral("print"), tr("Print.."), QString(), &ReportPreview::print);

    m_view = new PageView;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setWidget(m_view);
    // The view keeps the size that setFactor gives it, so scroll bars appear once a zoomed page is
    // larger than the viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scroll, 1);
    // Strong focus lets the window receive the arrow keys handled in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    resize(760, 640);
}

ReportPreview::~ReportPreview() = default;

QAction *ReportPreview::addButton(const QString &name, const QString &text, const QString &tip,
                                  void (ReportPreview::*slot)())
{
    // Actions are found later by object name through action(), so each name must be unique within
    // the toolbar.
    QAction *a = m_toolBar->addAction(text);
    a->setObjectName(name);
    if (!tip.isEmpty())
        a->setToolTip(tip);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    return a;
}

QAction *ReportPreview::action(const QString &name) const
{
    // Returns null for a name never added. refresh uses the result without checking, so every name
    // it uses must be created in the constructor.
    return m_toolBar->findChild<QAction *>(name);
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The zoom factors depend on the viewport size, which is only meaningful once the window is
    // shown. After layOut has run, later shows skip it.
    if (!m_laidOut)
        layOut();
}

void ReportPreview::layOut()
{
    m_laidOut = true;
    // Page 1 sizes the page; the factors come from the window as it opens.
    m_view->showPage(m_pages.isEmpty() ? QString() : m_pages.fileName(0), m_pages.count());
    // The page size at 100% plus 10 in each dimension is what the controller fits into the
    // viewport when it computes the factors.
    const QSizeF page = m_view->pageSizeAt100() + QSizeF(10, 10);
    m_controller.workOutFactors(QSizeF(m_scroll->viewport()->size()), page);
    showPage(1);
    // The controller's chosen zoom entry is applied only after workOutFactors, so the view gets a
    // factor that matches this window.
    applyZoom(m_controller.zoomEntry());
}

void ReportPreview::showPage(int page)
{
    // goTo receives the requested page, but the display uses currentPage afterwards. A current
    // page of 0 means there is no page, and the view is given an empty file name.
    m_controller.goTo(page);
    const int current = m_controller.currentPage();
    // Pages are counted from 1 and files from 0, so page 3 reads fileName(2).
    m_view->showPage(current > 0 ? m_pages.fileName(current - 1) : QString(), m_pages.count());
    refresh();
}

void ReportPreview::refresh()
{
    const bool back = m_controller.canGoBack();
    const bool on = m_controller.canGoOn();
    action(QStringLiteral("first"))->setEnabled(back);
    action(QStringLiteral("previous"))->setEnabled(back);
    action(QStringLiteral("next"))->setEnabled(on);
    action(QStringLiteral("last"))->setEnabled(on);
    action(QStringLiteral("goToPage"))->setEnabled(m_controller.canJump());
    // Saving, printing and marking need at least one page.
    const bool pages = m_controller.pageCount() > 0;
    action(QStringLiteral("saveMetafile"))->setEnabled(pages);
    action(QStringLiteral("savePdf"))->setEnabled(pages);
    action(QStringLiteral("print"))->setEnabled(pages);
    action(QStringLiteral("mark"))->setEnabled(pages);
    action(QStringLiteral("mark"))->setChecked(m_controller.isMarked(m_controller.currentPage()));
    m_status->setText(m_controller.statusText());
    // Keeps the combo in step with the controller without emitting activated.
    m_zoom->setCurrentIndex(m_controller.zoomEntry());
}

void ReportPreview::applyZoom(int entry)
{
    m_controller.setZoomEntry(entry);
    QScrollBar *h = m_scroll->horizontalScrollBar();
    QScrollBar *v = m_scroll->verticalScrollBar();
    const int hPos = h->value();
    // The scroll positions are taken before the factor changes. The controller then decides, axis
    // by axis, whether each one returns to 0 or keeps its old value.
    const int vPos = v->value();
    m_view->hide();
    m_view->setFactor(m_controller.factor());
    m_view->show();
    h->setValue(m_controller.resetsHorizontal() ? 0 : hPos);
    v->setValue(m_controller.resetsVertical() ? 0 : vPos);
    refresh();
}

void ReportPreview::zoomIn()
{
    m_controller.zoomIn();
    // The controller has already moved its entry; applyZoom applies that same entry to the view
    // and the combo.
    applyZoom(m_controller.zoomEntry());
}

void ReportPreview::zoomOut()
{
    m_controller.zoomOut();
    applyZoom(m_controller.zoomEntry());
}

void ReportPreview::goToPage()
{
    // The button is also disabled by refresh; this check covers direct calls.
    if (!m_controller.canJump())
        return;
    // Whatever page JumpToPage::ask returns is handed to showPage, where the controller decides
    // the page actually shown.
    showPage(JumpToPage::ask(m_controller.currentPage(), m_controller.pageCount(), this));
}

void ReportPreview::toggleMark()
{
    m_controller.toggleMark();
    refresh();
}

void ReportPreview::saveAsMetafile()
{
    const int current = m_controller.currentPage();
    // current is below 1 only when there is no page to save.
    if (current < 1)
        return;
    // Pages here are vector drawings saved as SVG, the metafile of this system.
    QString file =
        m_chooseFile(tr("Save Current Page to MetaFile..."), tr("SVG Vector Image (*.svg)"));
    if (file.isEmpty())
        return;
    // A name without a suffix gets .svg, so "report" becomes "report.svg", while "report.old" is
    // kept as given.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".svg");
    PageImage page;
    QString error;
    // The || skips saving after a failed load. error holds the text of whichever step failed, and
    // a single message shows it.
    if (!page.load(m_pages.fileName(current - 1), &error) ||
        !PagePainter::saveAsSvg(page, file, m_pages.count(), &error)) {
        m_prompter.show({tr("Save as Metafile"), error, Icon::Exclamation, Ok, Ok});
    }
}

void ReportPreview::saveAsPdf()
{
    if (m_pages.isEmpty())
        return;
    QString file = m_chooseFile(tr("Save Report as PDF..."), tr("PDF File (*.pdf)"));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    // The wait cursor is restored before any error message appears. savePagesAsPdf returns an
    // empty string on success.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = savePagesAsPdf(m_pages, file, windowTitle());
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
        m_prompter.show({tr("Save as PDF"), error, Icon::Exclamation, Ok, Ok});
}

void ReportPreview::print()
{
    if (m_controller.pageCount() == 0)
        return;
    // The dialog works on the controller itself. Only an accepted dialog ends the preview with 1;
    // a cancelled dialog leaves the preview open.
    PreviewPrintDialog dialog(m_controller, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    end(1);
}

void ReportPreview::exit()
{
    end(2);
}

void ReportPreview::end(int result)
{
    // m_ended makes end() a one-time step: a later exit, print or close emits nothing more.
    if (m_ended)
        return;
    m_ended = true;
    m_result = result;
    emit finished(result);
    // Inside an MDI frame the frame is closed; otherwise the widget closes itself. In both cases
    // closeEvent finds m_ended set and emits no second finished.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void ReportPreview::closeEvent(QCloseEvent *event)
{
    // Closed any other way: nothing is printed.
    if (!m_ended) {
        // The flag is set before emitting, so a receiver that closes the window again cannot
        // trigger a second finished.
        m_ended = true;
        m_result = 2;
        emit finished(2);
    }
    QWidget::closeEvent(event);
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *h = m_scroll->horizontalScrollBar();
    QScrollBar *v = m_scroll->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Down:
        v->setValue(v->value() + 51);
        return;
    case Qt::Key_Up:
        v->setValue(v->value() - 51);
        return;
    case Qt::Key_Right:
        h->setValue(h->value() + 52);
        return;
    case Qt::Key_Left:
        h->setValue(h->value() - 52);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace cx
