/*
 * Compares pictures that the program draws in code with saved PNGs, pixel for pixel. Before the
 * first row runs, collect() fills a map from row name to file name and drawing function; the data
 * function turns that map into rows, and the test calls the stored function and compares its image
 * with the file. Many pictures are checked twice against one file, once as a window or menu shows
 * them and once straight from Artwork. With the environment variable set to 1 the same rows write
 * the files and compare nothing.
 */
#include "TempDataFolder.h"
#include "TestMain.h"
#include "base/core/GridModel.h"
#include "base/util/AppPaths.h"
#include "doubles/TestDialogs.h"
#include "gui/core/MainMenu.h"
#include "gui/core/copyright1.h"
#include "gui/core/frmSplash.h"
#include "base/core/RecordSet.h"
#include "gui/core/WelcomePage.h"
#include "gui/entry/labor1.h"
#include "gui/entry/messung1.h"
#include "base/core/Settings.h"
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

// A drawing is compared as drawn, with premultiplied alpha; a PNG keeps straight alpha. Qt's own
// conversion between the two depends on the processor (an approximate reciprocal rounds the
// halves of an edge pixel either way), so both directions go through the one formula of qrgb.h
// here, whose round trip gives every drawn pixel back exactly.
QImage premultiplied(const QImage& image)
{
    // RGB32 pixels carry alpha 255, which qPremultiply leaves alone, so a PNG saved without an
    // alpha channel passes through the same loop unchanged. With alpha, a straight 0x80FFFFFF
    // becomes 0x80808080.
    const QImage from = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage to(from.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < to.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
        for (int x = 0; x < to.width(); ++x)
            out[x] = qPremultiply(in[x]);
    }
    return to;
}

// The way back, used when PNGs are written: 0x80808080 becomes 0x80FFFFFF again. The caller must
// pass an image already in premultiplied format, since the scan lines are read as such without a
// check.
QImage straight(const QImage& drawn)
{
    QImage to(drawn.size(), QImage::Format_ARGB32);
    for (int y = 0; y < to.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
        for (int x = 0; x < to.width(); ++x)
            out[x] = qUnpremultiply(in[x]);
    }
    return to;
}

QImage iconImage(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage();
}

QImage labelImage(const QWidget* window, const char* name)
{
    const auto* label = window->findChild<QLabel*>(QLatin1String(name));
    // A label that is missing or was renamed gives a null image instead of a crash, and the null
    // check in picturesStayTheSame() then fails that row.
    return label ? label->pixmap().toImage() : QImage();
}

// The menu pictures, each with one entry (menu or toolbar) that shows it.
struct MenuPictureUse {
    const char* name;
    Artwork::MenuPicture picture;
    // Looked up with MainMenu::action(), so it must match an entry of the menu as spelled there;
    // name, in contrast, goes into the row and file names.
    const char* key;
};
using P = Artwork::MenuPicture;
const MenuPictureUse kMenuPictures[] = {
    {"person", P::Person, "person_daten"},
    {"tabelle", P::Tabelle, "blutzuckertabelle"},
    {"labor", P::Labor, "laborwerte"},
    {"statistik", P::Statistik, "statistik_anzeigen"},
    {"rechner", P::Rechner, "rechner"},
    {"drucker", P::Drucker, "drucken"},
    {"post", P::Post, "mailen"},
    {"update", P::Update, "update"},
    {"hilfe", P::Hilfe, "hilfee"},
    {"ende", P::Ende, "ende"},
    {"import", P::Import, "import2011_daten"},
    {"export", P::Export, "exportmesswerte"},
    {"sicherung", P::Sicherung, "sicherungderdaten"},
    {"anlage", P::Anlage, "anlgenverwalten"},
    {"logbuch", P::Logbuch, "emaillog"},
    {"waage", P::Waage, "gewich"},
    {"termin", P::Termin, "koun"},
    {"einstellungen", P::Einstellungen, "einstellungen_programm"},
    {"forum", P::Forum, "suppforum"},
    {"info", P::Info, "coppy"},
};

const char* const kToolKeys[] = {"fett",       "kursiv",       "unterstrichen", "durchgestrichen",
                                 "schriftart", "schriftfarbe", "aufzaehlung",   "links",
                                 "mitte",      "rechts",       "anhang_ico"};

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

    TempDataFolder m_dir;
    std::unique_ptr<TestDialogs> m_dialogs;
    // Shared by the windows built for the erklaerung and hausarzt_32 rows. They live inside their
    // drawing function, so the table outlives them.
    GridModel m_grid;
    // Row name -> the saved picture's name and how to draw it now.
    std::map<QString, std::pair<QString, std::function<QImage()>>> m_pictures;

    // Row and file share the name here. A second add() with the same name would replace the first,
    // and one picture would silently go unchecked.
    void add(const QString& name, std::function<QImage()> render) { m_pictures[name] = {name, std::move(render)}; }
    // The same saved picture, drawn by Artwork itself rather than taken from a window.
    void addDrawn(const QString& name, std::function<QImage()> render)
    {
        // The suffix keeps both rows apart in the map while the file name stays the same:
        // "dialog_16" and "dialog_16, gezeichnet" both read dialog_16.png.
        m_pictures[name + QStringLiteral(", gezeichnet")] = {name, std::move(render)};
    }

    // Stores functions and draws nothing yet. Windows are built when a row runs, inside its
    // function, and are destroyed on return; the image handed back is a value of its own and
    // outlives them.
    void collect()
    {
        add(QStringLiteral("programm_64"), [] { return iconImage(Artwork::programIcon(), 64); });
        add(QStringLiteral("startbild"), [] {
            frmSplash splash;
            return labelImage(&splash, "Image1");
        });
        add(QStringLiteral("willkommen"), [] {
            RecordSet records;
            WelcomePage page(records);
            return labelImage(&page, "Picture1");
        });
        for (int size : {16, 32, 48, 64}) {
            const QString name = QStringLiteral("dialog_%1").arg(size);
            add(name, [size] { return iconImage(DialogFrame::defaultIcon(), size); });
            addDrawn(name, [size] { return iconImage(Artwork::dialogIcon(), size); });
        }
        // Twenty pictures at three sizes give 60 files and, with the direct drawing, 120 rows.
        for (const MenuPictureUse& use : kMenuPictures)
            for (int size : {16, 24, 32}) {
                const QString name = QStringLiteral("menue_%1_%2").arg(QLatin1String(use.name)).arg(size);
                // key and size are copied into the function, because it runs long after this loop
                // has ended; a reference to size would dangle.
                add(name, [key = use.key, size] {
                    QMainWindow window;
                    MainMenu menu(&window);
                    return iconImage(menu.action(QLatin1String(key))->icon(), size);
                });
                addDrawn(name, [picture = use.picture, size] { return iconImage(Artwork::menuIcon(picture), size); });
            }
        add(QStringLiteral("erklaerung"), [this] {
            const Settings settings;
            messung1 window(&m_grid, settings);
            return labelImage(&window, "Image2");
        });
        addDrawn(QStringLiteral("erklaerung"), [] { return Artwork::explanation(twips(240)).toImage(); });
        add(QStringLiteral("hausarzt_32"), [this] {
            const RecordSet records;
            labor1 window(&m_grid, records);
            return iconImage(window.findChild<QPushButton*>(QStringLiteral("Command4"))->icon(), 32);
        });
        addDrawn(QStringLiteral("hausarzt_32"), [] { return iconImage(Artwork::doctor(), 32); });
        add(QStringLiteral("produkt"), [] {
            copyright1 window{QString()};
            return labelImage(&window, "Image1");
        });
        add(QStringLiteral("hersteller"), [] {
            copyright1 window{QString()};
            return labelImage(&window, "Image2");
        });
        addDrawn(QStringLiteral("produkt"), [] { return Artwork::product(twips(1800)).toImage(); });
        addDrawn(QStringLiteral("hersteller"), [] { return Artwork::makerLogo(twips(900)).toImage(); });
        // The pixel size is part of the file name, so a change in what twips() returns would ask
        // for a file of another name and not merely for another size.
        for (int size : {twips(480), 64, twips(1440)})
            add(QStringLiteral("brief_%1").arg(size), [size] { return Artwork::envelope(size).toImage(); });
        add(QStringLiteral("gesendet"), [] { return Artwork::sentLetter(twips(540)).toImage(); });
        add(QStringLiteral("update_neu"), [] { return Artwork::updateGlobe(twips(540), true).toImage(); });
        add(QStringLiteral("update_aktuell"), [] { return Artwork::updateGlobe(twips(420), false).toImage(); });
        for (const char* key : kToolKeys)
            add(QStringLiteral("werkzeug_%1").arg(QLatin1String(key)),
                [key] { return iconImage(Artwork::mailTool(QLatin1String(key)), 20); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_dir.valid(), m_dir.why());
        // The program draws with its own application font; pictures that take the default take that.
        applyProgramFont(*qApp);
        m_dialogs = std::make_unique<TestDialogs>();
        // Must happen here: QtTest calls the _data function after initTestCase(), and an empty map
        // would give no rows to compare.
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
        const auto& [golden, render] = m_pictures.at(name);
        // Brings icons, pixmaps and plain images to one format, because QImage's comparison also
        // takes the format into account. A null image stays null through the conversion.
        const QImage drawn = render().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!drawn.isNull());
        if (qEnvironmentVariableIntValue("GLYCORA_WRITE_ARTWORK") == 1) {
            QVERIFY(QDir().mkpath(QStringLiteral(TESTS_DATA_DIR "/artwork")));
            // Two rows can share a file; the later one, ", gezeichnet", then overwrites the first.
            // A comparing run afterwards shows whether both still agree.
            QVERIFY(straight(drawn).save(goldenPath(golden), "PNG"));
            return;
        }
        const QImage saved(goldenPath(golden));
        QVERIFY2(!saved.isNull(), qPrintable(goldenPath(golden)));
        QCOMPARE(drawn.size(), saved.size());
        QVERIFY2(drawn == premultiplied(saved), qPrintable(name + QStringLiteral(" differs")));
    }
};

GLYCORA_TEST(ArtworkTest)
#include "ArtworkTest.moc"
