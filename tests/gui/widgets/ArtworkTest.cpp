#include "TestMain.h"
#include "base/core/GridModel.h"
#include "base/util/AppPaths.h"
#include "doubles/TestDialogs.h"
#include "gui/core/MainMenu.h"
#include "gui/core/copyright1.h"
#include "gui/core/frmSplash.h"
#include "gui/core/WelcomePage.h"
#include "gui/entry/labor1.h"
#include "gui/entry/messung1.h"
#include "gui/mail/MailArtwork.h"
#include "gui/widgets/AppSetup.h"
#include "gui/widgets/Artwork.h"
#include "gui/widgets/DialogFrame.h"
#include "gui/widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

// Every drawn picture, at every size the program uses, against PNGs saved once from the drawing
// code: moving or tidying that code must not change a pixel. GLYCORA_WRITE_ARTWORK=1 writes the
// PNGs anew instead of comparing (only when a picture is meant to change).
namespace {

QString goldenPath(const QString& name)
{
    return QStringLiteral(TESTS_DATA_DIR "/artwork/") + name + QStringLiteral(".png");
}

// PNG keeps straight alpha: both sides go through the same conversion.
QImage comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage iconImage(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage();
}

QImage labelImage(const QWidget* window, const char* name)
{
    const auto* label = window->findChild<QLabel*>(QLatin1String(name));
    return label ? label->pixmap().toImage() : QImage();
}

// The menu pictures, each by one entry (menu or toolbar) that shows it.
const std::pair<const char*, const char*> kMenuPictures[] = {
    {"person", "person_daten"},        {"tabelle", "blutzuckertabelle"},
    {"labor", "laborwerte"},           {"statistik", "statistik_anzeigen"},
    {"rechner", "rechner"},            {"drucker", "drucken"},
    {"post", "mailen"},                {"update", "update"},
    {"hilfe", "hilfee"},               {"ende", "ende"},
    {"import", "import2011_daten"},    {"export", "exportmesswerte"},
    {"sicherung", "sicherungderdaten"}, {"anlage", "anlgenverwalten"},
    {"logbuch", "emaillog"},           {"waage", "gewich"},
    {"termin", "koun"},                {"einstellungen", "einstellungen_programm"},
    {"forum", "suppforum"},            {"info", "coppy"},
};

const char* const kToolKeys[] = {"fett",        "kursiv", "unterstrichen", "durchgestrichen",
                                 "schriftart",  "schriftfarbe", "aufzaehlung", "links",
                                 "mitte",       "rechts", "anhang_ico"};

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    GridModel m_grid;
    std::map<QString, std::function<QImage()>> m_pictures;

    void add(const QString& name, std::function<QImage()> render) { m_pictures[name] = std::move(render); }

    void collect()
    {
        add(QStringLiteral("programm_64"), [] { return iconImage(Artwork::programIcon(), 64); });
        add(QStringLiteral("startbild"), [] {
            frmSplash splash;
            return labelImage(&splash, "Image1");
        });
        add(QStringLiteral("willkommen"), [] {
            WelcomePage page;
            return labelImage(&page, "Picture1");
        });
        for (int size : {16, 32, 48, 64})
            add(QStringLiteral("dialog_%1").arg(size), [size] { return iconImage(DialogFrame::defaultIcon(), size); });
        for (const auto& [picture, key] : kMenuPictures)
            for (int size : {16, 24, 32})
                add(QStringLiteral("menue_%1_%2").arg(QLatin1String(picture)).arg(size), [key = key, size] {
                    QMainWindow window;
                    MainMenu menu(&window);
                    return iconImage(menu.action(QLatin1String(key))->icon(), size);
                });
        add(QStringLiteral("erklaerung"), [this] {
            messung1 window(&m_grid);
            return labelImage(&window, "Image2");
        });
        add(QStringLiteral("hausarzt_32"), [this] {
            labor1 window(&m_grid);
            return iconImage(window.findChild<QPushButton*>(QStringLiteral("Command4"))->icon(), 32);
        });
        add(QStringLiteral("produkt"), [] {
            copyright1 window;
            return labelImage(&window, "Image1");
        });
        add(QStringLiteral("hersteller"), [] {
            copyright1 window;
            return labelImage(&window, "Image2");
        });
        for (int size : {twips(480), 64, twips(1440)})
            add(QStringLiteral("brief_%1").arg(size), [size] { return MailArtwork::envelope(size).toImage(); });
        add(QStringLiteral("gesendet"), [] { return MailArtwork::sentLetter(twips(540)).toImage(); });
        add(QStringLiteral("update_neu"), [] { return MailArtwork::update(twips(540), true).toImage(); });
        add(QStringLiteral("update_aktuell"), [] { return MailArtwork::update(twips(420), false).toImage(); });
        for (const char* key : kToolKeys)
            add(QStringLiteral("werkzeug_%1").arg(QLatin1String(key)),
                [key] { return iconImage(MailArtwork::toolIcon(QLatin1String(key)), 20); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setBaseFolder(m_dir.path());
        QVERIFY(QDir().mkpath(AppPaths::dataFolder()));
        // The program draws with its own application font; pictures that take the default take that.
        applyProgramFont(*qApp);
        m_dialogs = std::make_unique<TestDialogs>();
        collect();
    }

    void cleanupTestCase() { m_dialogs.reset(); }

    void picturesStayTheSame_data()
    {
        QTest::addColumn<QString>("name");
        for (const auto& entry : m_pictures)
            QTest::newRow(qPrintable(entry.first)) << entry.first;
    }
    void picturesStayTheSame()
    {
        QFETCH(QString, name);
        const QImage drawn = comparable(m_pictures.at(name)());
        QVERIFY(!drawn.isNull());
        if (qEnvironmentVariableIntValue("GLYCORA_WRITE_ARTWORK") == 1) {
            QVERIFY(QDir().mkpath(QStringLiteral(TESTS_DATA_DIR "/artwork")));
            QVERIFY(drawn.save(goldenPath(name), "PNG"));
            return;
        }
        const QImage saved(goldenPath(name));
        QVERIFY2(!saved.isNull(), qPrintable(goldenPath(name)));
        QCOMPARE(drawn.size(), saved.size());
        QVERIFY2(drawn == comparable(saved), qPrintable(name + QStringLiteral(" differs")));
    }
};

GLYCORA_TEST(ArtworkTest)
#include "ArtworkTest.moc"
