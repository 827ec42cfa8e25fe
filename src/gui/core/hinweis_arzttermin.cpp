/*
 * Builds a reminder window and keeps the open reminders arranged as one group. The creator makes
 * the window, gives it its texts through setReminder() and shows it. Each show event then runs
 * arrange(), which moves every visible reminder, not just the new one. A counter shared by all
 * instances numbers them and fixes their order in the group. Closing a reminder deletes it and
 * leaves the others where they stand.
 */
#include "gui/core/hinweis_arzttermin.h"

#include "gui/widgets/Placement.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Raised before use, so the first reminder gets 1. It never goes down, so a number is not used
// twice after a reminder closes.
quint64 g_made = 0;
constexpr int kGap = 12;     // between reminders side by side
constexpr int kCascade = 30; // each further one when they do not fit side by side
} // namespace

hinweis_arzttermin::hinweis_arzttermin(QWidget* owner) : DialogFrame(owner, true, true), m_order(++g_made)
{
    setObjectName(QStringLiteral("hinweis_arzttermin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Anstehender Termin"));
    // Replaces the whole set of window flags, so whatever the base constructor chose must be
    // repeated here to be kept.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setBanner(style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("Hausarztbesuch"),
              QStringLiteral("Heute steht ein terminierter Hausarztbesuch an."));

    auto* layout = new QVBoxLayout(body());
    lblTitel = new QLabel(body());
    lblTitel->setObjectName(QStringLiteral("lblTitel"));
    QFont titleFont = lblTitel->font();
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    lblTitel->setFont(titleFont);
    lblTitel->setAlignment(Qt::AlignCenter);
    lblTitel->setStyleSheet(QStringLiteral("color: #008000;"));
    lblText = new QLabel(body());
    lblText->setObjectName(QStringLiteral("lblText"));
    QFont textFont = lblText->font();
    textFont.setBold(true);
    lblText->setFont(textFont);
    lblText->setAlignment(Qt::AlignCenter);
    lblText->setWordWrap(true);
    // Reserves three lines, so a short text does not make the label lower.
    lblText->setMinimumHeight(lblText->fontMetrics().lineSpacing() * 3);
    lblText->setStyleSheet(QStringLiteral("color: #0000ff;"));
    layout->addWidget(lblTitel);
    layout->addWidget(lblText);

    Command1 = addFooterButton(QStringLiteral("&Okay"), QStringLiteral("Command1"), true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    setFixedSizeTwips(4740, 3330);
}

void hinweis_arzttermin::setReminder(const QString& titel, const QString& text)
{
    lblTitel->setText(titel);
    // The discussion text breaks its line with a lone CR.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblText->setText(shown);
}

void hinweis_arzttermin::showEvent(QShowEvent* event)
{
    DialogFrame::showEvent(event);
    // Runs after the base class, so the position set here is the one that stands.
    arrange();
}

void hinweis_arzttermin::arrange()
{
    QList<hinweis_arzttermin*> shown;
    // This window is counted whatever its visible state, so the list holds at least one entry and
    // the gap count below cannot become negative.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<hinweis_arzttermin*>(w); r && (r == this || r->isVisible()))
            shown << r;
    // Qt promises no order for its top-level widgets; sorting keeps the reminders from swapping
    // places when another opens.
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->m_order < b->m_order; });

    // The group is centred like one window; when it is wider than the screen the reminders
    // cascade from the centre instead.
    int total = 0;
    for (hinweis_arzttermin* r : std::as_const(shown))
        total += r->width();
    // Gaps lie only between windows: three reminders 300 pixels wide need 900 + 2 * 12 = 924.
    total += kGap * int(shown.size() - 1);
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const bool sideBySide = !screen || total <= screen->availableGeometry().width();
    // A row is centred by its total width, a cascade by the size of one window, which then becomes
    // its first position.
    QPoint at = centredPosition(sideBySide ? QSize(total, height()) : size(), parentWidget(), this);
    for (hinweis_arzttermin* r : std::as_const(shown)) {
        r->move(at);
        at += sideBySide ? QPoint(r->width() + kGap, 0) : QPoint(kCascade, kCascade);
    }
}
