#pragma once

class QAbstractItemView;
class QWidget;

namespace zvr::data {

// Working without a mouse.
//
// Enter (or Return) on a grid's current cell acts as a double click on it: the grid emits
// doubleClicked for the cell, so whatever a double click does (open a member, toggle a row,
// pick a target) the keyboard does too. Every grid a binder binds gets it.
void enterActsAsDoubleClick(QAbstractItemView* grid);

// Escape closes the window (a dialog-like window or a pop-up that is a plain widget; a QDialog
// does so itself).
void escapeCloses(QWidget* window);

} // namespace zvr::data
