#pragma once
// How every list box of the program looks and answers: whole rows, one
// selected at a time, never edited in place, no grid, no row numbers, rows
// of one height, and Tab leaving the list for the next control.
class QTableView;

namespace cx {

void setUpListView(QTableView *view, int rowHeight);

} // namespace cx
