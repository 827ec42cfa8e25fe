/*
 * Builds the statistics tab from labels and frames at fixed positions in twips and later fills
 * them with the figures of an evaluation. The constructor stores each label and frame under a
 * fixed index, and showResults and setTimeNames write to them by that index alone, so creation and
 * filling have to agree on the numbers. Bar lengths are converted to pixels and, if needed, shrunk
 * together before the dashed marker is placed at the end of the overall bar.
 */
#include "gui/evaluation/StatisticsPage.h"

#include "base/core/Settings.h"
#include "gui/widgets/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

// The bars start at the column "Balkendiagramm:" and end at the rules' right edge.
constexpr int kBarsLeft = 5280;
// The rules begin at 240 and are 9600 wide, which leaves the bars 9840 - 5280 = 4560 twips.
constexpr int kBarsRight = 240 + 9600;

// The grey dashed marker at the end of the overall bar, drawn across the five bars.
class DashedLine : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // Draws only along x = 0, so the widget's left edge is the exact marker position that
    // showResults sets.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
        p.drawLine(0, 0, 0, height());
    }
};

} // namespace

// The time captions read "Feld_1:" until setTimeNames runs, either called directly or through the
// settings' changed signal.
StatisticsPage::StatisticsPage(const Settings& settings, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabStatistik"));
    QWidget* page = this;
    lblStatistik.resize(32);
    // Creates a label and files it under its index; the vector must already have its full size, as
    // nothing here appends.
    auto stat = [&](int index, const QString& text, int x, int y, int w, int h = 285) {
        lblStatistik[index] = placedLabel(page, QStringLiteral("lblStatistik_%1").arg(index), text, x, y, w, h);
        return lblStatistik[index];
    };
    QFont boldFont = page->font();
    boldFont.setBold(true);
    // A value reads "n/v" until an evaluation replaces it; without a colour the label keeps the
    // default one.
    auto boldValue = [&](int index, int x, int y, const char* colour = nullptr) {
        QLabel* l = stat(index, QStringLiteral("n/v"), x, y, 1200);
        l->setFont(boldFont);
        if (colour)
            l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    };

    // Top row: days, empty fields, measurements, unit.
    stat(0, QStringLiteral("Anzahl Messtage:"), 240, 720, 1700);
    boldValue(26, 1960, 720, "#000000");
    stat(1, QStringLiteral("Leere Messfelder:"), 3000, 720, 1700);
    boldValue(27, 4720, 720, "#ff0000");
    stat(2, QStringLiteral("Anzahl Messungen:"), 5640, 720, 1800);
    boldValue(28, 7440, 720, "#00c000");
    stat(31, QStringLiteral("Einheit:"), 8280, 720, 800);
    boldValue(30, 9000, 720, "#0000ff");

    stat(8, QStringLiteral("Messungen:"), 2760, 1800, 1300);
    stat(14, QStringLiteral("Ø-Wert:"), 4080, 1800, 1100);
    stat(20, QStringLiteral("Balkendiagramm:"), 5280, 1800, 2000);
    for (QLabel* l : {lblStatistik[8], lblStatistik[14], lblStatistik[20]})
        l->setFont(boldFont);

    Shape1.resize(6);
    // Each measuring time i owns caption 3 + i, count 9 + i, average 15 + i and bar i. For i = 2
    // these are labels 5, 11 and 17 and bar 2, at y = 3240.
    const int rowsY[] = {2280, 2760, 3240, 3720, 4200};
    for (int i = 0; i < 5; ++i) {
        stat(3 + i, QStringLiteral("Feld_1:"), 240, rowsY[i], 2400);
        boldValue(9 + i, 2760, rowsY[i]);
        boldValue(15 + i, 4080, rowsY[i]);
        auto* bar = new QFrame(page);
        bar->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        // An offset of 75 and a height of 135 centre the bar in a label 285 high (75 + 135 + 75).
        // The width of 1 is a placeholder until results arrive.
        bar->setGeometry(twips(kBarsLeft), twips(rowsY[i] + 75), 1, twips(135));
        bar->setStyleSheet(QStringLiteral("background-color: #ff8000;"));
        Shape1[i] = bar;
    }
    stat(21, QStringLiteral("Ø - aller Gesamtwerte:"), 240, 4800, 2400);
    boldValue(22, 2760, 4800);
    boldValue(23, 4080, 4800);
    auto* total = new QFrame(page);
    total->setObjectName(QStringLiteral("Shape1_5"));
    total->setGeometry(twips(kBarsLeft), twips(4800 + 75), 1, twips(135));
    total->setStyleSheet(QStringLiteral("background-color: #00ff00;"));
    Shape1[5] = total;

    stat(24, QStringLiteral("Ø - HbA1c:"), 240, 5280, 2400);
    boldValue(25, 2760, 5280);
    QLabel* note = stat(29, QStringLiteral("n/v"), 2760, 5640, 1335, 975);
    note->setFont(boldFont);
    note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    note->setWordWrap(true);

    Line1.resize(3);
    const int ruleY[] = {1080, 2040, 4560};
    for (int i = 0; i < 3; ++i) {
        auto* rule = new QFrame(page);
        rule->setObjectName(QStringLiteral("Line1_%1").arg(i));
        rule->setFrameShape(QFrame::HLine);
        rule->setGeometry(twips(240), twips(ruleY[i]), twips(9600), 2);
        Line1[i] = rule;
    }
    // Created after the bars, so it is stacked above them. It reaches from the first row at 2280
    // to 5040, just past the overall bar's lower edge at 5010.
    Line2 = new DashedLine(page);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setGeometry(twips(kBarsLeft), twips(2280), 2, twips(5040 - 2280));
    Line2->hide();

    Command5 = new QPushButton(QStringLiteral("&Auswerten"), page);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setFont(boldFont);
    Command5->setGeometry(twips(7920), twips(6000), twips(2055), twips(615));

    connect(&settings, &Settings::changed, this, [this, &settings] { setTimeNames(settings.timeNames()); });
}

void StatisticsPage::showResults(const Auswertung::Anzeige& a)
{
    lblStatistik[26]->setText(a.tage);
    lblStatistik[27]->setText(a.leer);
    lblStatistik[28]->setText(a.gefuellt);
    for (int k = 0; k < 5; ++k)
        lblStatistik[9 + k]->setText(a.anzahl[k]);
    if (a.mitMitteln) {
        // All six widths are gathered before any bar is resized, because the shrink factor depends
        // on the longest of them.
        std::array<int, 6> widths{};
        for (int k = 0; k < 5; ++k)
            widths[k] = twips(a.balken[k]);
        widths[5] = twips(a.gesamtBalken);
        // Averages above about 228 mg/dl would run past the tab's edge: then every bar shrinks
        // by the same factor, so the bars still compare and the marker stays in sight.
        const int room = twips(kBarsRight) - twips(kBarsLeft);
        const int longest = *std::max_element(widths.begin(), widths.end());
        // With room for 300 pixels and a longest bar of 400, a bar of 200 becomes 200 * 300 / 400
        // = 150. The divisor is a copy, so it stays 400 while the loop changes the widths, and the
        // 64-bit product cannot overflow.
        if (longest > room)
            for (int& w : widths)
                w = int(qint64(w) * room / longest);
        for (int k = 0; k < 5; ++k) {
            lblStatistik[15 + k]->setText(a.mittel[k]);
            Shape1[k]->resize(widths[k], Shape1[k]->height());
        }
        lblStatistik[30]->setText(a.einheit);
        Shape1[5]->resize(widths[5], Shape1[5]->height());
        lblStatistik[23]->setText(a.gesamtMittel);
    }
    lblStatistik[22]->setText(a.gesamtAnzahl);
    lblStatistik[25]->setText(a.hba1c);
    lblStatistik[29]->setText(a.hinweis);
    // Reads the bar's present geometry, so this must follow the resizing above. Without averages
    // the bar still has its earlier width and the marker goes there.
    const int x = Shape1[5]->x() + Shape1[5]->width();
    Line2->move(x, Line2->y());
    Line2->show();
}

// A list with fewer than five names blanks the remaining captions, since value() returns an empty
// string past the end.
void StatisticsPage::setTimeNames(const QStringList& names)
{
    for (int i = 0; i < 5; ++i)
        lblStatistik[3 + i]->setText(names.value(i));
}

void StatisticsPage::hideMarker()
{
    Line2->hide();
}
