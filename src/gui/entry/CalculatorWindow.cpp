/*
 * Sets up the fixed modal window that the calculators share and makes their standard controls. A
 * derived constructor calls the helper methods for its controls and then puts them into a layout
 * of its own. The helpers create each control as a child of body(), so Qt frees it with the
 * window, but they add it to no layout. The window size is fixed in the constructor, before a
 * helper can measure against it.
 */
#include "gui/entry/CalculatorWindow.h"

#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QFontMetrics>
#include <QLabel>

CalculatorWindow::CalculatorWindow(const QString& objectName, const QString& caption, int widthTwips, int heightTwips,
                                   QWidget* parent)
    : DialogFrame(parent, false, false)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSizeTwips(widthTwips, heightTwips);
}

SectionBar* CalculatorWindow::ueberschrift(const QString& name, const QString& text)
{
    auto* bar = new SectionBar(text, QColor(129, 169, 226), QColor(221, 236, 254), body());
    bar->setObjectName(name);
    bar->setFixedHeight(twips(330));
    // Verdana is not on every system and its stand-ins run wider: the heading shrinks to fit.
    QFont f = bar->font();
    // Steps down by half a point until the text fits or the size reaches 6, where it stops even if
    // the text is still too wide. It measures against the window's width(), since body() may not
    // have been laid out yet.
    while (f.pointSizeF() > 6 && QFontMetrics(f, bar).horizontalAdvance(text) > width() - twips(600))
        f.setPointSizeF(f.pointSizeF() - 0.5);
    bar->setFont(f);
    return bar;
}

QLabel* CalculatorWindow::hinweisGarantie()
{
    QLabel* l = label(QStringLiteral("Label4"), QStringLiteral("Es wird keine Garantie auf Genauigkeit übernommen."));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Takes back the wrapping that label() switches on, so the sentence stays on one line.
    l->setWordWrap(false);
    QFont small = l->font();
    small.setPointSizeF(7.5);
    l->setFont(small);
    l->setStyleSheet(QStringLiteral("color: #808080;"));
    return l;
}

TextBox* CalculatorWindow::zahlenfeld(const QString& name)
{
    auto* box = new TextBox(body());
    box->setObjectName(name);
    box->setAlignment(2);
    box->setDecimalComma(true); // "55.5" typed the English way is read whole, as "55,5"
    return box;
}

QLabel* CalculatorWindow::ergebnisLabel(const QString& name)
{
    QLabel* l = label(name, QString());
    QFont f = l->font();
    f.setPointSize(18);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: #008000;"));
    return l;
}

QLabel* CalculatorWindow::label(const QString& name, const QString& text, bool bold)
{
    auto* l = new QLabel(text, body());
    l->setObjectName(name);
    // Without this QLabel guesses the format, and a text that looks like HTML would be shown as
    // markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}
