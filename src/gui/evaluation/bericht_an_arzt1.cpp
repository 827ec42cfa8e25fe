/*
 * Runs the doctor's report from a dialog: it gathers the data through the caller's callback, has
 * the report written by a background job and then opens or attaches the result as the checkboxes
 * ask. The pointer m_lauf ties the window to the job. It is set just before the job starts and
 * cleared on every way out, and reject() uses it to decide between cancelling the run and closing
 * the window.
 */
#include "gui/evaluation/bericht_an_arzt1.h"

#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "base/util/Numbers.h"
#include "base/util/ShellExe.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/WaitCursor.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

bericht_an_arzt1::bericht_an_arzt1(Quellen quellen, QWidget* parent)
    : DialogFrame(parent, true, true), m_quellen(std::move(quellen))
{
    setObjectName(QStringLiteral("bericht_an_arzt1"));
    setWindowTitle(QStringLiteral("Bericht per eMail an den Arzt senden..."));
    setBanner(
        style()->standardIcon(QStyle::SP_FileDialogInfoView), QStringLiteral("Bericht an meinen Arzt senden"),
        QStringLiteral("Hier können Sie einen kompletten Bericht für Ihren Arzt erstellen und diesen anschließend "
                       "per eMail an diesen senden. Aktivieren Sie zum Mailen des Berichts bitte die Checkbox "
                       "\"Als eMail-Anhang versenden\"."));
    auto* layout = new QVBoxLayout(body());
    auto* checks = new QHBoxLayout;
    xpCheck1 = new QCheckBox(QStringLiteral("Im Browser öffnen"), body());
    xpCheck1->setObjectName(QStringLiteral("xpCheck1"));
    xpCheck3 = new QCheckBox(QStringLiteral("Als eMail-Anhang versenden"), body());
    xpCheck3->setObjectName(QStringLiteral("xpCheck3"));
    checks->addWidget(xpCheck1);
    checks->addWidget(xpCheck3);
    checks->addStretch();
    layout->addLayout(checks);
    xpProgress1 = new QProgressBar(body());
    xpProgress1->setObjectName(QStringLiteral("xpProgress1"));
    xpProgress1->setRange(0, 100);
    xpProgress1->setValue(0);
    xpProgress1->setTextVisible(false);
    layout->addWidget(xpProgress1);
    Label1 = new QLabel(body());
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    // Reserves two lines, because a run with both checkboxes ticked reports the browser and the
    // attachment on separate lines.
    Label1->setMinimumHeight(Label1->fontMetrics().lineSpacing() * 2);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Label1);

    Command2 = addFooterButton(QStringLiteral("&Abbrechen"), QStringLiteral("Command2"));
    Command1 = addFooterButton(QStringLiteral("Bericht &erstellen"), QStringLiteral("Command1"), true);
    Command1->setFont(bold);
    connect(Command2, &QPushButton::clicked, this, &bericht_an_arzt1::reject);
    connect(Command1, &QPushButton::clicked, this, [this] { Bericht_erstellen(); });
    setFixedSizeTwips(10380, 3810);
}

// Cancelling is only a request: the run stops at its next check, and the window stays open. It
// takes another "Abbrechen" after that to close it.
void bericht_an_arzt1::reject()
{
    if (m_lauf)
        m_lauf->cancel();
    else
        DialogFrame::reject();
}

// A report of exactly 20 MB still passes without a question. One of 26214400 bytes is asked about
// as 26214400 / 1048576 = 25 MB, with "No" as the preset answer.
bool bericht_an_arzt1::mitAnhangEinverstanden(const QString& report)
{
    const qint64 size = QFileInfo(report).size();
    if (size <= MailGrenze)
        return true;
    const QString mb = Numbers::format(double(size) / (1024.0 * 1024.0), QStringLiteral("0.0"));
    return Dialogs::instance().message(
               this, Dialogs::Question, QStringLiteral("Bericht an meinen Arzt senden"),
               QStringLiteral("Der Bericht ist %1 MB groß. Viele Mailserver nehmen Nachrichten über 20 MB nicht an.\n\n"
                              "Soll der Bericht trotzdem in den Anhang der eMail eingetragen werden?")
                   .arg(mb),
               Dialogs::Yes | Dialogs::No, Dialogs::No)
           == Dialogs::Yes;
}

// The path is assigned only when Arztbericht::erstellen returns, so a cancel or failure inside it
// leaves the result empty. Declining the attachment does not: the report exists and its path is
// returned.
QString bericht_an_arzt1::Bericht_erstellen()
{
    WaitCursor wait;
    xpProgress1->setValue(0);
    Label1->clear();
    // The window keeps handling events during the run, so a second click must not be able to start
    // another one.
    Command1->setEnabled(false);
    QString report;
    // Declared outside the guarded call, so it outlives the job; m_lauf points to this local and
    // must be null again before the method returns.
    BackgroundJob::Control lauf;
    guarded(
        [&] {
            // Everything the run reads is taken here, on the UI thread; the tables' rows are shared.
            const Arztbericht::Daten daten = m_quellen.daten ? m_quellen.daten() : Arztbericht::Daten{};
            const QString vorlage = AppPaths::dataFile(QStringLiteral("vorlagen/patienteninformation.html"));
            const QString anlagen = AppPaths::dataFile(QStringLiteral("anlagen"));
            const QDateTime jetzt = Clock::now();
            m_lauf = &lauf;
            try {
                BackgroundJob::run(
                    lauf,
                    [&](BackgroundJob::Control& c) {
                        // Each progress step is also the point where a cancel takes effect:
                        // check() throws, which unwinds out of the report writing.
                        report = Arztbericht::erstellen(daten, vorlage, anlagen, jetzt, [&c](int percent) {
                            c.progress(percent);
                            c.check();
                        });
                    },
                    [this](int percent) { xpProgress1->setValue(percent); });
            } catch (const BackgroundJob::Cancelled&) {
                // A cancel is no error: the bar goes back to 0 and no status appears. The return
                // leaves only the lambda, so the button is still enabled again below.
                m_lauf = nullptr;
                xpProgress1->setValue(0);
                return;
            } catch (...) {
                // Clears the pointer first, then passes the failure on to guarded, which is given
                // this window for reporting it.
                m_lauf = nullptr;
                throw;
            }
            // From here on the job is over, so closing the window during the browser and mail
            // steps closes it instead of cancelling.
            m_lauf = nullptr;
            QStringList status;
            if (xpCheck1->isChecked()) {
                status << QStringLiteral("Der Bericht wird in Ihrem Standard-Browser geöffnet.");
                Shell_ausfuehren(report, 1, QStringLiteral("open"));
            }
            if (xpCheck3->isChecked() && mitAnhangEinverstanden(report)) {
                // The empty entry keeps the attachment message on the label's second line even
                // when no browser message stands above it.
                if (status.isEmpty())
                    status << QString();
                status << QStringLiteral("Der Bericht wurde in den Anhang der eMail eingetragen.");
                if (m_quellen.anhaengen)
                    m_quellen.anhaengen(report);
            }
            Label1->setText(status.join(QLatin1Char('\n')));
        },
        ReportKind::Window, this);
    m_lauf = nullptr;
    // Stands after the guarded call so that a finished and a cancelled run both release the
    // button.
    Command1->setEnabled(true);
    return report;
}
