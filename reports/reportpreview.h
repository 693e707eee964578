#pragma once
// "Report Preview": the one preview window of every report and label
// printout. It shows a page list one page at a time, with the zoom list,
// page moves, "Go To Page..", marks, "Save as Metafile.." (the page as an
// SVG drawing), "Save as PDF.." (every page) and "Print..", whose dialog
// chooses the pages to keep. It ends with finished(1) to print the page list
// as the dialog left it, or finished(2) when closed without printing.
#include "reports/previewcontroller.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace cx
{

class PageQueue;
class PageView;
class Prompter;

class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    // Asks for a file to save to: the caption and the filter of a save-file
    // dialog; empty when cancelled.
    using FileChooser = std::function<QString(const QString &caption, const QString &filter)>;

    ReportPreview(PageQueue &pages, Prompter &prompter, QWidget *parent = nullptr);
    ~ReportPreview() override;

    PreviewController &controller() { return m_controller; }
    PageView *pageView() const { return m_view; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QComboBox *zoomList() const { return m_zoom; }
    QLabel *statusLabel() const { return m_status; }
    // The toolbar button of that object name ("exit", "zoomIn", "zoomOut",
    // "first", "previous", "next", "last", "goToPage", "saveMetafile",
    // "savePdf", "mark", "print").
    QAction *action(const QString &name) const;

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Works out the zoom factors for the window as it is now and shows page 1
    // (done by itself when first shown).
    void layOut();

    void showPage(int page);
    void applyZoom(int entry);
    void zoomIn();
    void zoomOut();
    void goToPage(); // the jump window
    void toggleMark();
    void saveAsMetafile();
    void saveAsPdf();
    void print(); // the print dialog; OK ends the preview with 1
    void exit();  // ends with 2

    int result() const { return m_result; }

signals:
    void finished(int result);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *addButton(const QString &name, const QString &text, const QString &tip,
                       void (ReportPreview::*slot)());
    void refresh();
    void end(int result);

    PageQueue &m_pages;
    Prompter &m_prompter;
    PreviewController m_controller;
    QToolBar *m_toolBar;
    QComboBox *m_zoom;
    QLabel *m_status;
    QScrollArea *m_scroll;
    PageView *m_view;
    FileChooser m_chooseFile;
    bool m_laidOut = false;
    bool m_ended = false;
    int m_result = 2;
};

} // namespace cx
