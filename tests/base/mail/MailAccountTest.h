/*
 * Declares a Qt Test class whose private slots the framework finds through the meta-object and
 * runs. A slot ending in _data fills the rows for the slot of the same name, and init and cleanup
 * run around each row. The two path helpers and the held folder are the private members that the
 * slots can share.
 */
#pragma once

#include "TempDataFolder.h"

#include <QObject>

#include <memory>

class TestMailAccount : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void fileModesOwnerOnly();
    void clearTextPasswordIsSealedOnSave();
    void windowsEditionPasswordIsSealedAtLoad_data();
    void windowsEditionPasswordIsSealedAtLoad();
    void unreadablePassword_data();
    void unreadablePassword();
    void exposedKeyIsReplacedOnSave();
    void recordOfSevenLines_data();
    void recordOfSevenLines();
    void authFlag_data();
    void authFlag();
    void missingOrUnreadableFile();
    void refusedField_data();
    void refusedField();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void readOnlyFolderKeepsOldFile();
    void unreadableFileIsNotReplaced_data();
    void unreadableFileIsNotReplaced();
    void writeProtectedFileIsRefused_data();
    void writeProtectedFileIsRefused();

private:
    QString mailPath() const;
    QString keyPath() const;

    std::unique_ptr<TempDataFolder> m_dir;
};
