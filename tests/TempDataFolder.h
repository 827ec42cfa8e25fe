#pragma once

#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// A temporary base folder with its "daten" that the program uses while the object lives. On
// destruction the base folder in force before comes back (that of an enclosing TempDataFolder,
// or none: then the program would choose again), the file writer's failure seam is cleared and
// the folder is removed. A constructor cannot fail a test, so the test asserts the set-up:
//     QVERIFY2(folder.valid(), folder.why());
class TempDataFolder {
public:
    enum Setup {
        EmptyData,    // an empty "daten"
        NoDataFolder, // the base folder alone; the test (or the program's start) makes "daten"
        Defaults,     // "daten" with the shipped defaults, as a first start installs them
    };

    // copyFrom: a folder whose files and subfolders are copied into "daten" before anything
    // else, e.g. windowsEdition(); with Defaults the defaults then go in as at a start over that
    // folder (only the missing pick lists, template and pictures).
    explicit TempDataFolder(Setup setup = EmptyData, const QString& copyFrom = QString()) : m_outer(s_innermost)
    {
        // Read only when an enclosing fixture set a base folder: with none set, asking would
        // make the program choose (and create) a folder of its own.
        if (m_outer) {
            m_previousBase = AppPaths::baseFolder();
            m_previousReadOnly = AppPaths::readOnly();
        }
        s_innermost = this;
        if (!m_dir.isValid()) {
            fail(QStringLiteral("no temporary folder: ") + m_dir.errorString());
            return;
        }
        AppPaths::setBaseFolder(m_dir.path());
        if (!copyFrom.isEmpty() && !copyTree(copyFrom, dataFolder()))
            return;
        if (setup == EmptyData && !QDir().mkpath(dataFolder())) {
            fail(QStringLiteral("cannot make ") + dataFolder());
            return;
        }
        QString error;
        if (setup == Defaults && !AppPaths::installDefaults(&error))
            fail(QStringLiteral("the defaults were not installed: ") + error);
    }

    ~TempDataFolder()
    {
        if (s_innermost == this) {
            AppPaths::setBaseFolder(m_previousBase, m_previousReadOnly);
            s_innermost = m_outer;
        } else {
            // A newer fixture was made while this one lived (a member replaced before the old
            // value goes): it now falls back to what this one would have restored.
            for (TempDataFolder* f = s_innermost; f; f = f->m_outer) {
                if (f->m_outer == this) {
                    f->m_outer = m_outer;
                    f->m_previousBase = m_previousBase;
                    f->m_previousReadOnly = m_previousReadOnly;
                    break;
                }
            }
        }
        TextFile::Testing::clearFailures();
    }

    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    bool valid() const { return m_why.isEmpty(); }
    // What went wrong in the set-up, for QVERIFY2.
    const char* why() const { return m_why.constData(); }

    // The base folder, and a path inside it ("druck.pdf", "daten/anlagen").
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("daten")); }
    // A file in "daten" ("messungen.dat", "floskeln/farben.dat").
    QString dataFile(const QString& relative) const { return dataFolder() + QLatin1Char('/') + relative; }

#ifdef TESTS_DATA_DIR
    // The data folder of a Windows-edition installation, for copyFrom.
    static QString windowsEdition()
    {
        return QStringLiteral(TESTS_DATA_DIR "/windows/daten");
    }
#endif

private:
    void fail(const QString& what)
    {
        m_why = what.toUtf8();
    }

    bool copyTree(const QString& folder, const QString& to)
    {
        const QString from = QDir::cleanPath(folder);
        if (!QFileInfo(from).isDir()) {
            fail(QStringLiteral("no folder to copy: ") + from);
            return false;
        }
        if (!QDir().mkpath(to)) {
            fail(QStringLiteral("cannot make ") + to);
            return false;
        }
        QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = to + source.mid(from.size());
            const bool ok = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(source, target);
            if (!ok) {
                fail(QStringLiteral("cannot copy ") + source);
                return false;
            }
            // The user's files are theirs to change, whatever the mode of the source tree.
            if (!it.fileInfo().isDir())
                QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
        }
        return true;
    }

    inline static TempDataFolder* s_innermost = nullptr;
    TempDataFolder* m_outer;
    QString m_previousBase;
    bool m_previousReadOnly = false;
    QTemporaryDir m_dir;
    QByteArray m_why;
};
