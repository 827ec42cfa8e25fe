#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QtTest>

// Raw file access for tests: the bytes exactly as on disk.
namespace TestFiles {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The file's bytes; an empty array when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below folder, hidden ones included, by its path relative to folder, with its
// bytes; with withFolders every folder below it too, as "<folder>".
inline QMap<QString, QByteArray> filesBelow(const QString& folder, bool withFolders = false)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(folder,
                    (withFolders ? QDir::AllEntries | QDir::NoDotAndDotDot : QDir::Files) | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool isFolder = it.fileInfo().isDir();
        if (!isFolder || withFolders)
            found.insert(path.mid(folder.size() + 1), isFolder ? QByteArray("<folder>") : readFile(path));
    }
    return found;
}

} // namespace TestFiles
