/*
 * Builds the dialog for two appointments on boxes that the line-file base class lays out, then
 * reworks that layout. The two separator lines give way to section headers, the date boxes are
 * narrowed and the check box is widened over two columns. All this relies on buildBoxes having
 * run, because the code searches the body for what it created. The date format is set and the file
 * loaded at the end, when formats and masks are in place.
 */
#include "gui/entry/kontrolle1.h"

#include "base/core/Kontrolle.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent owns the returned bar. The fixed height keeps the layout from stretching it.
SectionBar* abschnitt(const QString& name, const QString& text, QWidget* parent)
{
    auto* bar = new SectionBar(text, QColor(129, 169, 226), QColor(221, 236, 254), parent);
    bar->setObjectName(name);
    bar->setFixedHeight(twips(300));
    return bar;
}

} // namespace

kontrolle1::kontrolle1(RecordSet& records, QWidget* parent) : LineFileDialog(records, RecordSet::Termine, parent)
{
    setObjectName(QStringLiteral("kontrolle1"));
    setWindowTitle(QStringLiteral("Nächste Kontrolluntersuchung"));
    setBanner(QIcon(), QStringLiteral("Blutabnahme und Besprechung"),
              QStringLiteral("Geben Sie hier den Termin zur nächsten Kontrolluntersuchung ein. "));
    // Client area: the outer 4530 x 6450 less the tool window's border and caption.
    setFixedSizeTwips(4440, 6435);
    // The lines before 1 and 3 get a place of their own, which takes the two section headers.
    buildBoxes(1800, {Kontrolle::BlutTermin, Kontrolle::BesprechungTermin},
               {Kontrolle::BlutUhrzeit, Kontrolle::BesprechungUhrzeit});

    txtBlutTermin = box(Kontrolle::BlutTermin);
    txtBlutUhrzeit = box(Kontrolle::BlutUhrzeit);
    txtBesprechungTermin = box(Kontrolle::BesprechungTermin);
    txtBesprechungUhrzeit = box(Kontrolle::BesprechungUhrzeit);
    Check_Hausarzt = checkBox(Kontrolle::Hausarzt);

    Label1 = new QLabel(QStringLiteral("Die hier eingegebenen Termine werden nach jedem Programmstart auf der "
                                       "\"Willkommens\"-Seite zur Erinnerung und Gedächtnisstütze angezeigt."),
                        body());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    roLabel4 = abschnitt(QStringLiteral("roLabel4"), QStringLiteral("Termin: Blutabnahme"), body());
    roLabel1 = abschnitt(QStringLiteral("roLabel1"), QStringLiteral("Termin: Besprechung"), body());
    // One separator can be swapped for one widget only, so the hint and the first header are
    // packed into a common container.
    auto* oben = new QWidget(body());
    auto* obenSpalte = new QVBoxLayout(oben);
    obenSpalte->setContentsMargins(0, 0, 0, 0);
    obenSpalte->setSpacing(twips(120));
    obenSpalte->addWidget(Label1);
    obenSpalte->addWidget(roLabel4);
    QList<QFrame*> trenner;
    // QLabel and other widgets derive from QFrame too; comparing the meta object keeps plain
    // frames only, and the shape test leaves the horizontal lines.
    for (QFrame* f : body()->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->metaObject() == &QFrame::staticMetaObject && f->frameShape() == QFrame::HLine)
            trenner << f;
    // Lines and headers are paired by index, so this needs exactly two lines; with another count
    // nothing is replaced.
    if (trenner.size() == 2) {
        for (auto [alt, neu] : {std::pair<QFrame*, QWidget*>{trenner[0], oben}, {trenner[1], roLabel1}}) {
            // replaceWidget hands back the old layout item, which the caller must delete. The line
            // itself is not deleted with it, hence the second delete.
            delete body()->layout()->replaceWidget(alt, neu);
            delete alt;
        }
    }

    auto* raster = qobject_cast<QGridLayout*>(body()->layout());
    for (TextBox* datum : {txtBlutTermin, txtBesprechungTermin}) {
        datum->setFormat(2);
        // Wide enough for a date and the calendar button, so the captions keep their room.
        datum->setFixedWidth(twips(1800));
        // Without an alignment the grid would centre the fixed-width box in its wider cell.
        if (raster)
            raster->setAlignment(datum, Qt::AlignLeft);
    }
    // The check box's caption runs under the captions of the boxes too.
    if (raster) {
        int zeile = 0, spalte = 0, hoehe = 0, breite = 0;
        // The row has to be read before the removal, since afterwards the grid no longer knows the
        // check box. Only zeile is used again: the box returns to the same row, from column 0
        // across two columns.
        raster->getItemPosition(raster->indexOf(Check_Hausarzt), &zeile, &spalte, &hoehe, &breite);
        raster->removeWidget(Check_Hausarzt);
        raster->addWidget(Check_Hausarzt, zeile, 0, 1, 2);
    }
    for (TextBox* zeit : {txtBlutUhrzeit, txtBesprechungUhrzeit}) {
        zeit->setMask(QStringLiteral("##:##"));
        // Matches the mask's length: a time such as "08:30" has five characters, colon included.
        zeit->setMaxLength(5);
    }

    // The load step.
    Datumsformat_setzen();
    Termine_laden();
}

void kontrolle1::Termine_laden()
{
    dateiLaden();
}
