#include "gui/evaluation/statistik1.h"

#include "base/evaluation/Auswertung.h"
#include "gui/widgets/Fehler.h"
#include "gui/evaluation/StatisticsPage.h"
#include "gui/widgets/WaitCursor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <optional>

statistik1::statistik1(const GridModel* messungen, StatisticsPage* page, QWidget* owner)
    : DialogFrame(owner, true, true), m_messungen(messungen), m_page(page)
{
    setObjectName(QStringLiteral("statistik1"));
    setWindowTitle(QStringLiteral("Statistik"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setBanner(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
              QStringLiteral("Auswertung der eingegebenen Messergebnisse"),
              QStringLiteral("Es werden die eingegebenen Messwerte erfasst und daraus wird ein Durchschnittswert "
                             "ermittelt."));

    auto* grid = new QGridLayout(body());
    QFont bold = font();
    bold.setBold(true);
    auto boldLabel = [&](const QString& name, const QString& text, const char* colour) {
        auto* l = new QLabel(text, body());
        l->setObjectName(name);
        l->setFont(bold);
        if (colour)
            l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
        return l;
    };
    Label5 = boldLabel(QStringLiteral("Label5"), QStringLiteral("Statistik wird erstellt...bitte warten!"), nullptr);
    Label1 = boldLabel(QStringLiteral("Label1"), QStringLiteral("n/v"), "#ff0000");
    Label2 = boldLabel(QStringLiteral("Label2"), QStringLiteral("n/v"), "#008000");
    Label6_0 = new QLabel(QStringLiteral("Erkannte Messeinheit:"), body());
    Label6_0->setObjectName(QStringLiteral("Label6_0"));
    Label6_1 = boldLabel(QStringLiteral("Label6_1"), QStringLiteral("n/v"), "#0000ff");
    ProgressBar1a = new QProgressBar(body());
    ProgressBar1a->setObjectName(QStringLiteral("ProgressBar1a"));
    ProgressBar1a->setRange(0, 100);
    ProgressBar1a->setTextVisible(false);
    ProgressBar1a->hide();
    // The window's fixed height leaves room for one line of text and the bar: the counts and
    // the unit share the line, the bar keeps its place below while it is hidden.
    grid->setContentsMargins(twips(120), twips(45), twips(120), twips(45));
    grid->setVerticalSpacing(twips(45));
    grid->setHorizontalSpacing(twips(150));
    grid->addWidget(Label5, 0, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(Label6_0, 0, 3);
    grid->addWidget(Label6_1, 0, 4);
    grid->setColumnStretch(4, 1);
    ProgressBar1a->setFixedHeight(twips(165));
    QSizePolicy keepRoom = ProgressBar1a->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    ProgressBar1a->setSizePolicy(keepRoom);
    grid->addWidget(ProgressBar1a, 1, 0, 1, 5);

    Command2 = addFooterButton(QStringLiteral("&Abbrechen"), QStringLiteral("Command2"));
    connect(Command2, &QPushButton::clicked, this, [this] {
        cancel();
        close();
    });
    setFixedSizeTwips(8340, 2520);
}

void statistik1::start(const QString& unit)
{
    m_unit = unit;
    m_cancelled = false;
    m_finished = false;
    QTimer::singleShot(0, this, [this] { run(); });
}

void statistik1::cancel()
{
    m_cancelled = true;
    // A run in progress reports its own end once it has stopped.
    if (!m_running)
        finish();
}

void statistik1::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished();
}

void statistik1::done(int result)
{
    // Esc ends the dialog here, and QDialog then closes it without a close event of ours.
    cancel();
    DialogFrame::done(result);
}

void statistik1::closeEvent(QCloseEvent* event)
{
    cancel();
    event->accept();
}

void statistik1::run()
{
    if (m_running || m_cancelled)
        return;
    m_running = true;
    // Closed during the run (Esc, the close box, "&Abbrechen"), the window must outlive the
    // run: deleted from within the run's event processing, it could never report its end.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<statistik1> self(this);
    bool done = false;
    std::optional<WaitCursor> wait(std::in_place);
    const bool ok = guarded(
        [&] {
            const QString unit = m_unit;
            Label6_1->setText(unit);
            ProgressBar1a->show();
            // The window stays alive without a fixed wait per row: events are let through
            // a few times a second, and the bar moves only when its value changes.
            QElapsedTimer sinceEvents;
            sinceEvents.start();
            const auto ergebnis = Auswertung::zaehlen(*m_messungen, [&](int row, int rows, int leer, int gefuellt) {
                const int percent = int(qint64(row) * 100 / rows);
                if (percent != ProgressBar1a->value() || row == rows || sinceEvents.elapsed() >= 40) {
                    ProgressBar1a->setValue(percent);
                    Label1->setText(QString::number(leer));
                    Label2->setText(QString::number(gefuellt));
                    QCoreApplication::processEvents();
                    sinceEvents.restart();
                }
                return self && !m_cancelled;
            });
            if (!self || !ergebnis)
                return;
            Label1->setText(QString::number(ergebnis->leer));
            Label2->setText(QString::number(ergebnis->gefuellt));
            const Auswertung::Anzeige anzeige = Auswertung::anzeige(*ergebnis, unit);
            if (m_page)
                m_page->showResults(anzeige);
            done = true;
        },
        ReportKind::Window, this);
    wait.reset();
    if (!self)
        return;
    m_running = false;
    setAttribute(Qt::WA_DeleteOnClose, true);
    finish();
    // A window closed during the run goes now (closed once, it takes no second close); a
    // failed run stays open with its progress until the user closes it.
    if (isHidden())
        deleteLater();
    else if (ok && (done || m_cancelled))
        close();
}
