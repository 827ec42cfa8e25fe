#pragma once

#include <QString>

// Claims a data folder for one run of the program, so that two runs never load the same files
// and then overwrite each other's saves. The claim is a kernel lock (flock) on the lock file in
// the folder: it ends with the run, also when the run crashes or is killed, so no stale claim
// ever blocks the next start.
class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The lock file's name inside the data folder; never a data file, never backed up.
    static QString fileName();

    enum Result {
        Claimed,
        InUse,      // another run holds the folder
        Unavailable // no lock can be had here (no such folder, a file system without locks)
    };
    // Claims the folder. A folder this run may not write (mayWrite false, or the lock file
    // cannot be made) is claimed through the lock file if it is there, else through the folder
    // itself; nothing is made in it then.
    Result acquire(const QString& folder, bool mayWrite = true);
    bool held() const { return m_fd >= 0; }
    void release();

private:
    int m_fd = -1;
};
