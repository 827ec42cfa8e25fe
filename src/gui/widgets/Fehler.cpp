/*
 * Puts run-time errors in front of the user, in a modal window built here or in a message box.
 * Both routes take a number and a description, put the pointer back to normal and then hand over
 * to Dialogs; the AppError overloads unpack the error and forward to them. reportException sits on
 * top: it reduces a caught exception to the same pair and picks the route by ReportKind. Nothing
 * is kept between calls.
 */
#include "gui/widgets/Fehler.h"

#include "gui/widgets/Dialogs.h"
#include "pdf/PdfError.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The hex values alongside are in blue-green-red order: in &H000080 the low byte 80 is red, which
// gives 128, 0, 0.
const QColor kDarkRed(128, 0, 0); // &H000080
const QColor kBlue(0, 0, 255);    // &HFF0000

QRect tw(int x, int y, int w, int h)
{
    return QRect(twips(x), twips(y), twips(w), twips(h));
}

// Changes a copy of the widget's palette, so the other colour roles stay as they are; WindowText
// is the role a QLabel draws its text with.
void setTextColour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// Override cursors form a stack and each restore pops one entry, so two nested hourglasses take
// two passes. Code that set one must not expect it to be there after a report.
void restoreDefaultCursor()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

Fehler::Fehler(QWidget* parent) : DialogFrame(parent, false, true)
{
    setObjectName(QStringLiteral("Fehler"));
    setWindowTitle(QStringLiteral("Fehler!!!"));
    setEscapeCloses(false);
    setFixedSize(twips(7200), twips(4650));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    QWidget* area = body();

    // The red frame around the content.
    auto* shape = new QFrame(area);
    // The style sheet below selects by this object name, so the two must stay equal. The frame is
    // created before its siblings and therefore lies beneath them.
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setGeometry(tw(75, 75, 7095, 3615));
    shape->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 10px solid rgb(255,0,0); background: transparent; }"));

    auto* picture = new QLabel(area);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(tw(360, 240, 900, 1020));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(twips(900) - 8));

    Label1 = new QLabel(QStringLiteral("Fehler - Error - Erreur - Fout"), area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(1800, 360, 5055, 615));
    Label1->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSizeF(18);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    setTextColour(Label1, kDarkRed);

    auto* underline = new QFrame(area);
    underline->setObjectName(QStringLiteral("Line1"));
    // Five pixels high at any scale and centred on 840 twips: two pixels above, one on it, two
    // below. The width is the right edge minus the left edge.
    underline->setGeometry(twips(1800), twips(840) - 2, twips(6960 - 1800), 5);
    underline->setStyleSheet(QStringLiteral("background: rgb(128,0,0); border: none;"));

    auto* frameNumber = new QGroupBox(QStringLiteral("Fehler-Nr.:"), area);
    frameNumber->setObjectName(QStringLiteral("Frame1"));
    frameNumber->setGeometry(tw(360, 1440, 1935, 2055));
    Fehlernummer = new QLabel(QStringLiteral("0"), frameNumber);
    Fehlernummer->setObjectName(QStringLiteral("Fehlernummer"));
    Fehlernummer->setAlignment(Qt::AlignCenter);
    QFont numberFont(QStringLiteral("Courier New"));
    numberFont.setPointSizeF(36);
    numberFont.setBold(true);
    Fehlernummer->setFont(numberFont);
    setTextColour(Fehlernummer, kBlue);
    auto* numberLayout = new QVBoxLayout(frameNumber);
    numberLayout->addWidget(Fehlernummer);

    auto* frameText = new QGroupBox(QStringLiteral("Fehlerbeschreibung:"), area);
    frameText->setObjectName(QStringLiteral("Frame2"));
    frameText->setGeometry(tw(2520, 1440, 4335, 2055));
    Fehlertext = new QLabel(frameText);
    Fehlertext->setObjectName(QStringLiteral("Fehlertext"));
    Fehlertext->setWordWrap(true);
    Fehlertext->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Fehlertext->setTextFormat(Qt::PlainText); // descriptions may carry file names with "<"
    // Placed by hand inside the group box: 120 + 4095 = 4215 of its 4335 twips across and 300 +
    // 1575 = 1875 of 2055 down. Text that wraps past the bottom is cut off.
    Fehlertext->setGeometry(twips(120), twips(300), twips(4095), twips(1575));
    QFont textFont(QStringLiteral("Courier New"));
    textFont.setPointSizeF(9.75);
    textFont.setBold(true);
    textFont.setItalic(true);
    Fehlertext->setFont(textFont);
    setTextColour(Fehlertext, kDarkRed);

    Command2 = addFooterButton(QStringLiteral("Fehlerbericht senden..."), QStringLiteral("Command2"));
    Command2->setFixedSize(twips(2415), twips(495));
    // Push buttons in a QDialog are auto-default, which would let this one take Enter while it has
    // the focus.
    Command2->setAutoDefault(false);
    Command1 = addFooterButton(QStringLiteral("&Okay"), QStringLiteral("Command1"), true);
    Command1->setFixedSize(twips(1575), twips(495));
    QFont bold = Command1->font();
    bold.setBold(true);
    Command1->setFont(bold);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    // Command2 has no action: the window stays open.
}

QString Fehlerbox_text(int number, const QString& description)
{
    return QStringList{QStringLiteral("Es ist folgender Fehler aufgetreten:"),
                       QString(),
                       QStringLiteral("Fehler-Nr.:"),
                       QString::number(number),
                       QString(),
                       QStringLiteral("Beschreibung:"),
                       description}
        .join(QLatin1Char('\n'));
}

void Fehler_anzeigen(int number, const QString& description, QWidget* parent)
{
    restoreDefaultCursor();
    // A local object: it is destroyed when this function returns, so nothing may keep a pointer to
    // it or its labels.
    Fehler window(parent);
    window.Fehlernummer->setText(QString::number(number));
    window.Fehlertext->setText(description);
    Dialogs::instance().exec(&window);
}

void Fehler_anzeigen(const AppError& error, QWidget* parent)
{
    Fehler_anzeigen(error.number(), error.description(), parent);
}

void Fehlerbox_anzeigen(int number, const QString& description, QWidget* parent)
{
    // A report under an hourglass pointer would look as if the work went on.
    restoreDefaultCursor();
    Dialogs::instance().message(parent, Dialogs::Critical, QStringLiteral("Fehler - Error"),
                                Fehlerbox_text(number, description), Dialogs::Ok);
}

void Fehlerbox_anzeigen(const AppError& error, QWidget* parent)
{
    Fehlerbox_anzeigen(error.number(), error.description(), parent);
}

void reportException(std::exception_ptr error, ReportKind kind, QWidget* parent)
{
    // These presets stand when the pointer is null, which must not be rethrown, and when the type
    // is unknown.
    int number = AppError::InvalidCall;
    QString description = AppError::describe(AppError::InvalidCall);
    // Rethrowing lets the catch clauses sort the exception by type. The first match wins, so the
    // specific types come before std::exception.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppError& e) {
        number = e.number();
        description = e.description();
    } catch (const PdfError& e) {
        const AppError mapped = AppError::fromPdf(e.number(), e.detail(), e.systemError());
        number = mapped.number();
        description = mapped.description();
    } catch (const std::exception& e) {
        // Replaces the text alone; the number stays at InvalidCall.
        description = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    // Showing the report can throw as well. guarded() calls this from its own catch block, where a
    // new exception would escape into the Qt slot.
    try {
        if (kind == ReportKind::Window)
            Fehler_anzeigen(number, description, parent);
        else
            Fehlerbox_anzeigen(number, description, parent);
    } catch (...) {
        // A report that fails has nobody left to report to.
    }
}
