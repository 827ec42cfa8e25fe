/*
 * Builds a dialog as one vertical stack without gaps: an optional banner, a body that takes the
 * spare height, and an optional footer. The constructor creates every part once; a part switched
 * off leaves its pointers null, and the methods that work on banner or footer test for that first.
 * Callers then fill the banner, put their content into the body and add footer buttons, either
 * through the footer's row layout or at fixed coordinates. Esc handling depends on a flag that is
 * read at each key press.
 */
#include "gui/widgets/DialogFrame.h"

#include "gui/widgets/Artwork.h"
#include "gui/widgets/Draw.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr quint32 kFooterTop = 0x00A2E7FF;    // RGB(255,231,162)
constexpr quint32 kFooterBottom = 0x0042ACFF; // RGB(255,172,66)

} // namespace

DialogFrame::DialogFrame(QWidget* parent, bool banner, bool footer)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    // Zero margins and spacing let banner and footer reach the window edges; dialogs set their own
    // margins inside the body.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    if (banner) {
        m_banner = new QWidget(this);
        m_banner->setObjectName(QStringLiteral("Picture1"));
        m_banner->setFixedHeight(twips(1095));
        // A plain child widget does not fill its own background, so without this the white set
        // below would not show.
        m_banner->setAutoFillBackground(true);
        QPalette pal = m_banner->palette();
        pal.setColor(QPalette::Window, Qt::white);
        // The labels inherit this from the banner, so their text stays black on white even when
        // the desktop palette has light text.
        pal.setColor(QPalette::WindowText, Qt::black);
        m_banner->setPalette(pal);

        m_bannerIcon = new QLabel(m_banner);
        m_bannerIcon->setObjectName(QStringLiteral("Image1"));
        m_bannerIcon->setFixedSize(twips(720), twips(720));
        m_bannerIcon->setAlignment(Qt::AlignCenter);

        m_bannerTitle = new QLabel(m_banner);
        m_bannerTitle->setObjectName(QStringLiteral("Label3"));
        QFont bold = m_bannerTitle->font();
        bold.setBold(true);
        m_bannerTitle->setFont(bold);

        auto* line = new QFrame(m_banner);
        line->setObjectName(QStringLiteral("Line1"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setFixedHeight(1);
        QPalette linePal = line->palette();
        // A plain-shadow QFrame line is drawn in the WindowText colour, so this is what makes it
        // grey.
        linePal.setColor(QPalette::WindowText, QColor(160, 160, 160));
        line->setPalette(linePal);

        m_bannerHint = new QLabel(m_banner);
        m_bannerHint->setObjectName(QStringLiteral("Label4"));
        m_bannerHint->setWordWrap(true);
        m_bannerHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette hintPal = m_bannerHint->palette();
        hintPal.setColor(QPalette::WindowText, QColor(0, 0, 255));
        m_bannerHint->setPalette(hintPal);

        auto* row = new QHBoxLayout(m_banner);
        row->setContentsMargins(twips(120), twips(120), twips(120), twips(60));
        row->setSpacing(twips(240));
        row->addWidget(m_bannerIcon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(twips(60));
        texts->addWidget(m_bannerTitle);
        texts->addWidget(line);
        // Stretch 1 gives the wrapped hint all the height left under title and line.
        texts->addWidget(m_bannerHint, 1);
        row->addLayout(texts, 1);
        outer->addWidget(m_banner);
    }

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    // The only stretching entry in the stack: banner and footer have fixed heights, so any change
    // of the dialog's height goes to the body.
    outer->addWidget(m_body, 1);

    if (footer) {
        m_footer = new GradientFooter(this);
        m_footer->setObjectName(QStringLiteral("picBottom"));
        m_footer->setFixedHeight(twips(915));
        auto* column = new QVBoxLayout(m_footer);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The separator runs along the footer's top edge over its whole width.
        auto* line2 = new QFrame(m_footer);
        line2->setObjectName(QStringLiteral("Line2"));
        line2->setFrameShape(QFrame::HLine);
        line2->setFrameShadow(QFrame::Sunken);
        column->addWidget(line2);
        m_footerButtons = new QHBoxLayout;
        m_footerButtons->setContentsMargins(twips(225), twips(210), twips(225), twips(120));
        m_footerButtons->setSpacing(twips(225));
        // The stretch comes first in the row and takes the free width, which pushes every button
        // added later to the right edge.
        m_footerButtons->addStretch(1);
        column->addLayout(m_footerButtons);
        column->addStretch(1);
        outer->addWidget(m_footer);
        // The target is a GradientFooter, so the colours are stored in it and painted by its own
        // paintEvent; mode 1 runs from top to bottom.
        Verlauf_zeichnen(m_footer, kFooterTop, kFooterBottom, 1);
    }
}

void DialogFrame::setBanner(const QIcon& icon, const QString& title, const QString& hint)
{
    // Without a banner the labels were never created, so the call does nothing.
    if (!m_banner)
        return;
    const QIcon shown = icon.isNull() ? defaultIcon() : icon;
    // The pixmap can come out smaller than asked for; the label's centre alignment then keeps it
    // in the middle.
    m_bannerIcon->setPixmap(shown.pixmap(m_bannerIcon->size()));
    m_bannerTitle->setText(title);
    m_bannerHint->setText(hint);
}

// Returns null when the dialog was built without a footer, so such callers must check the result.
// The button belongs to the footer and is deleted with it.
QPushButton* DialogFrame::addFooterButton(const QString& text, const QString& objectName, bool isDefault)
{
    if (!m_footer)
        return nullptr;
    auto* button = new QPushButton(text, m_footer);
    button->setObjectName(objectName);
    button->setMinimumSize(twips(1575), twips(495));
    if (isDefault) {
        button->setDefault(true);
        button->setAutoDefault(true);
    }
    m_footerButtons->addWidget(button);
    return button;
}

QPushButton* DialogFrame::placeFooterButton(const QString& text, const QString& objectName, int xTwips, bool bold)
{
    // The button is in no layout: its coordinates count from the footer, or from the dialog itself
    // when there is no footer, and it does not move when the parent is resized. Buttons may
    // therefore overlap, and the caller decides which one is visible.
    auto* button = new QPushButton(text, m_footer ? static_cast<QWidget*>(m_footer) : this);
    button->setObjectName(objectName);
    button->setGeometry(twips(xTwips), twips(240), twips(2055), twips(495));
    // Qt turns autoDefault on for push buttons inside a dialog, and Enter would then press one of
    // them; it has to be switched off explicitly.
    button->setAutoDefault(false);
    if (bold) {
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
    }
    return button;
}

void DialogFrame::setFixedSizeTwips(int width, int height)
{
    setFixedSize(twips(width), twips(height));
}

void DialogFrame::setFooterHeightTwips(int height)
{
    // Replaces the height set in the constructor; no effect without a footer.
    if (m_footer)
        m_footer->setFixedHeight(twips(height));
}

QIcon DialogFrame::defaultIcon()
{
    return Artwork::dialogIcon();
}

void DialogFrame::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the dialog on a plain Esc. Accepting the event here ends its handling,
    // so it reaches neither QDialog nor a parent; other keys go on to QDialog, and the title bar's
    // close button is not affected.
    if (!m_escapeCloses && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
