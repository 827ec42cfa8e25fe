/*
 * Plays the start-up sequence in front of the user. The constructor lays out a fixed-size,
 * frameless picture window. laden() then moves the progress bar through timed steps, closes that
 * window, and builds, loads and shows the main window. The step texts are display only: the actual
 * loading starts in Form_Load, after the last step. A failure during this run is shown to the user
 * and turned into a null result. The step length is one variable shared by the whole program, so
 * it has to be set before laden() runs.
 */
#include "gui/core/frmSplash.h"

#include "gui/widgets/Artwork.h"
#include "gui/widgets/Fehler.h"
#include "gui/core/Form1.h"
#include "base/util/Pause.h"
#include "gui/widgets/Placement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>

namespace {
double g_stepSeconds = 0.7;
// Works at 15 twips to the pixel and truncates: tw(9000) is 600, tw(6105) is 407.
constexpr int tw(int twips)
{
    return twips / 15;
}
} // namespace

void frmSplash::setStepSeconds(double seconds)
{
    g_stepSeconds = seconds;
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(tw(9000), tw(6120));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, tw(9000), tw(6105));
    Image1->setPixmap(Artwork::splash(Image1->size()));
    // Shrinks the window from 408 to the picture's 407 pixels. The footer below is placed from
    // height(), so this has to come first: 407 - 14 puts it at 393.
    setFixedSize(Image1->size());

    Label1 = new QLabel(QStringLiteral("Version ") + QStringLiteral(GLYCORA_VERSION), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The right edge is held at tw(7320) = 488 and the box reaches 160 pixels to the left, so a
    // longer version text grows leftwards.
    Label1->setGeometry(tw(7320) - 160, tw(1080), 160, 20);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setStyleSheet(QStringLiteral("color: #808080;"));
    Label2->setGeometry(tw(2580), tw(5040), tw(3855), 20);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(tw(180), tw(5560), tw(8640), tw(210));
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();

    lblFooter = new QLabel(QStringLiteral("Glycora – Diabetes-Tagebuch"), this);
    lblFooter->setObjectName(QStringLiteral("lblFooter"));
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(6.75);
    lblFooter->setFont(small);
    lblFooter->setStyleSheet(QStringLiteral("color: #404040;"));
    lblFooter->setAlignment(Qt::AlignCenter);
    lblFooter->setGeometry(0, height() - 14, width(), 12);

    centreOnScreen(this);
}

Form1* frmSplash::laden()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        show();
        ProgressBar->setValue(0);
        ProgressBar->setMaximum(100);
        ProgressBar->show();
        // The additions must sum to the bar's maximum: five times 16 plus 20 is 100.
        static const struct {
            int add;
            const char16_t* text;
        } steps[] = {{16, u"Programm startet..."},          {16, u"Einstellungen werden geöffnet..."},
                     {16, u"Datenbestand wird geprüft..."}, {16, u"Daten werden organisiert..."},
                     {16, u"Termine werden geladen..."},    {20, u"Programm wird geöffnet..."}};
        for (const auto& s : steps) {
            ProgressBar->setValue(ProgressBar->value() + s.add);
            Label2->setText(QString::fromUtf16(s.text));
            Pausemachen(g_stepSeconds);
        }
        // This window stays on top of others, so it has to go before the load can ask anything.
        close();
        auto* main = new Form1;
        // The main window deletes itself when closed; a pointer kept from laden() is invalid from
        // then on.
        main->setAttribute(Qt::WA_DeleteOnClose);
        centreOnScreen(main); // before the load, whose questions centre over it
        main->Form_Load();
        main->show();
        // Override cursors stack, so one restore would not be enough if the load left its own
        // behind.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return main;
    } catch (const AppError& e) {
        Fehler_anzeigen(e, this);
    } catch (const std::exception& e) {
        Fehler_anzeigen(AppError::InvalidCall, QString::fromLocal8Bit(e.what()), this);
    }
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    return nullptr;
}
