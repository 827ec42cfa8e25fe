#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

// Every file and folder below a folder, hidden ones included, with each file's bytes and mode
// ("<mode>:<bytes>"; with withModes false the bytes alone): two equal snapshots mean the folder
// is unchanged byte for byte.
inline QMap<QString, QByteArray> folderSnapshot(const QString& folder, bool withModes = true)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString rel = QDir(folder).relativeFilePath(path);
        if (info.isDir()) {
            out.insert(rel, "<folder>");
            continue;
        }
        QFile f(path);
        const QByteArray mode = withModes ? QByteArray::number(int(info.permissions()), 16) + ':' : QByteArray();
        out.insert(rel, f.open(QIODevice::ReadOnly) ? mode + f.readAll() : QByteArray("<unreadable>"));
    }
    return out;
}

// Writes a snapshot out again below folder: its folders, and its files with their bytes and mode.
inline void layOutSnapshot(const QString& folder, const QMap<QString, QByteArray>& snapshot)
{
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        if (it.value() == "<folder>") {
            QDir().mkpath(path);
            continue;
        }
        const qsizetype colon = it.value().indexOf(':');
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(it.value().mid(colon + 1));
        f.close();
        f.setPermissions(QFile::Permissions(it.value().left(colon).toInt(nullptr, 16)));
    }
}
