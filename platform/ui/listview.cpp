/*
 * Makes a QTableView behave as a plain list box, with whole rows selected one at a time, no
 * editing or grid, and rows of a fixed height.
 */
#include "platform/ui/listview.h"

#include <QHeaderView>
#include <QTableView>

namespace cx {

void setUpListView(QTableView *view, int rowHeight)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With tab navigation off, Tab moves focus out of the view rather than from cell to cell.
    view->setTabKeyNavigation(false);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
}

} // namespace cx
