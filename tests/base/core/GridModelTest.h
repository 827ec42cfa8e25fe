/*
 * Declares the Qt Test slots that exercise GridModel; the runner calls them one by one, and a slot
 * whose name ends in _data supplies the rows with which its namesake is then run.
 */
#pragma once

#include <QObject>

class GridModelTest : public QObject {
    Q_OBJECT
private slots:
    void addRowCells_data();
    void addRowCells();
    void addRowPosition();
    void cellAccess();
    void currentRowOnEmptyTable();
    void deleteRow_data();
    void deleteRow();
    void deleteRowLoopEmptiesTable();
    void removeSeveralRows_data();
    void removeSeveralRows();
    void columnProperties();
    void colours();
    void lockRedraw();
    void dayNumber_data();
    void dayNumber();
    void resort_data();
    void resort();
    void resortKeepsCurrentRowAndColours();
    void largeTableLoadSortRead();
    void loadedRowsKeepTheFileBytes();
    void loadedDiaryCostsLittleMoreThanItsText();
    void editsKeepEveryRow();
};
