/*
 * Declares two QtTest classes, one for the grid and one for text entry, apart from the bodies of
 * their tests. QtTest finds the private slots through the meta-object and runs them in the order
 * they stand here, so a test must be declared here to be run at all.
 */
#pragma once

#include <QObject>

class GridTest : public QObject {
    Q_OBJECT
private slots:
    /* QtTest calls init() before and cleanup() after each test function, so a test starts with a
       fresh grid and owes nothing to the one before. */
    void init();
    void cleanup();
    void viewFollowsModel();
    void modelFollowsClick();
    void deleteSelectedRows();
    void deleteAllBySelectionThenCurrent();
    void deleteOnEmptyTable();
    void deleteRunShownOnce();
    void deleteRunOnLargeTable();
    void deleteWhileEditing();
    void columnsDriveView();
    void newRowTypedWithTab();
    void newRowCancelledWithEsc();
    void enterDiscardedWhileEditing();
    void editExistingRow();
    void unchangedEditReportsNothing();
    void resortFromRowAdded();
    void dropDownList();
    void refusedCharactersInCell();
    void keyPressAndActivation();
    void cellToolTip();
    void destroyedWhileEditing();
    void largeTableShows();
    void currentRowKeepsCellColours();
    void headsReadWhole();
    void editKeepsWhatTheCellHeld();
    void viewOfFilledTable();
    void viewsShareTheTable();
};

class TextBoxTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    /* A name ending in _data supplies the rows for the slot named without that ending and does not
       run as a test itself. */
    void textChangedOnlyOnRealChange_data();
    void textChangedOnlyOnRealChange();
    void typingReportsChange();
    void insertText_data();
    void insertText();
    void insertManyRows();
    void timeMask();
    void dateBox();
    void programTextKeptWhole_data();
    void programTextKeptWhole();
    void typingStillFollowsTheRules();
    void pickIsInput();
    void calendarWritesDate();
    void calendarOpensOnTheBoxDate_data();
    void calendarOpensOnTheBoxDate();
    void pickList();
    void pickListMissingFile();
    void buttonClick();
    void refusedTyped_data();
    void refusedTyped();
    void refusedPasted_data();
    void refusedPasted();
    void decimalComma_data();
    void decimalComma();
    void multiLineKeepsLineBreaks();
    void loadSaveRoundTrip();
    void loadMissingFile();
    void colours();
    void destroyedWithFocus();
};
