#include "TestMain.h"
#include "base/util/AppError.h"
#include "base/util/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readRaw(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

} // namespace

class TextFileTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void zeileLesen_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<missing>" and "<folder>" stand for no file
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        const QByteArray ab("a\r\nb\r\n");
        QTest::newRow("1") << ab << 1 << "a";
        QTest::newRow("2") << ab << 2 << "b";
        QTest::newRow("-2") << ab << -2 << "b";
        QTest::newRow("-3") << ab << -3 << "a";
        QTest::newRow("3 is the piece after the last line end") << ab << 3 << "";
        QTest::newRow("-1 likewise") << ab << -1 << "";
        QTest::newRow("4 outside") << ab << 4 << "";
        QTest::newRow("-4 outside") << ab << -4 << "";
        QTest::newRow("0") << ab << 0 << "";
        QTest::newRow("no final line end, 2") << QByteArray("a\r\nb") << 2 << "b";
        QTest::newRow("no final line end, -1") << QByteArray("a\r\nb") << -1 << "b";
        QTest::newRow("LF only, 1") << QByteArray("a\nb\n") << 1 << "a\nb\n";
        QTest::newRow("LF only, 2") << QByteArray("a\nb\n") << 2 << "";
        QTest::newRow("lone CR stays") << QByteArray("a\rb\r\nc") << 1 << "a\rb";
        QTest::newRow("number text keeps blanks") << QByteArray(" 1 \r\n") << 1 << " 1 ";
        QTest::newRow("Windows-1252") << QByteArray("Gr\xF6\xDF" "e \x80\r\n") << 1 << QString::fromUtf8("Größe €");
        QTest::newRow("empty file") << QByteArray() << 1 << "";
        QTest::newRow("empty file, -1") << QByteArray() << -1 << "";
        QTest::newRow("missing file") << QByteArray("<missing>") << 1 << "";
        QTest::newRow("folder") << QByteArray("<folder>") << 1 << "";
        QTest::newRow("folder, -1") << QByteArray("<folder>") << -1 << "";
    }
    void zeileLesen()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QVERIFY(m_dir.isValid());
        QString path = file(QStringLiteral("zeilen.dat"));
        QFile::remove(path);
        if (content == "<missing>") {
            path = file(QStringLiteral("fehlt.dat"));
        } else if (content == "<folder>") {
            path = file(QStringLiteral("ordner"));
            QDir().mkpath(path);
        } else {
            writeRaw(path, content);
        }
        QCOMPARE(Zeile_lesen(path, n), expected);
    }

    void allBytesRoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString path = file(QStringLiteral("bytes.dat"));
        TextFile::writeAtomic(path, all);
        QCOMPARE(readRaw(path), all);
        const QString text = TextFile::readText(path);
        QCOMPARE(text.size(), 256);
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0xE4), QChar(0xE4));
        bool ok = false;
        QCOMPARE(TextFile::encode(text, &ok), all);
        QVERIFY(ok);
        TextFile::writeAtomic(path, TextFile::encode(text));
        QCOMPARE(readRaw(path), all);
    }

    void writeLinesBytes()
    {
        const QString path = file(QStringLiteral("zeilen2.dat"));
        TextFile::writeLines(path, {QString::fromUtf8("Größe"), QString(), QStringLiteral(" 1 ")});
        QCOMPARE(readRaw(path), QByteArray("Gr\xF6\xDF" "e\r\n\r\n 1 \r\n"));
        QCOMPARE(Zeile_lesen(path, 3), QStringLiteral(" 1 "));
    }

    void failedWriteKeepsOldFile()
    {
        const QString path = file(QStringLiteral("messungen.dat"));
        const QByteArray old("alt;1\r\nalt;2\r\n");
        writeRaw(path, old);

        // The file may grow no further than 64 bytes: the write fails half-way.
        rlimit before{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 64;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        int error = 0;
        try {
            TextFile::writeAtomic(path, QByteArray(4096, 'x'));
        } catch (const AppError& e) {
            error = e.number();
        }
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY2(error != 0, "a failed write was not reported");
        QCOMPARE(readRaw(path), old);
        // No temporary file left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("messungen.dat*")}, QDir::Files | QDir::Hidden).size(), 1);
    }

    void writeToImpossiblePaths()
    {
        const QString folderAsFile = file(QStringLiteral("istordner"));
        QDir().mkpath(folderAsFile);
        const QString noFolder = file(QStringLiteral("gibtsnicht/datei.dat"));
        int e1 = 0, e2 = 0;
        try {
            TextFile::writeAtomic(folderAsFile, "x");
        } catch (const AppError& e) {
            e1 = e.number();
        }
        try {
            TextFile::writeAtomic(noFolder, "x");
        } catch (const AppError& e) {
            e2 = e.number();
        }
        QCOMPARE(e1, 75);
        QVERIFY(QFileInfo(folderAsFile).isDir());
        QCOMPARE(e2, 76);
        QVERIFY(!QFileInfo::exists(noFolder));
    }
};

GLYCORA_TEST(TextFileTest)

#include "TextFileTest.moc"
