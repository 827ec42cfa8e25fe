/*
 * Sets up the emergency contact dialog on top of LineFileDialog, which makes the boxes and loads
 * their lines.
 */
#include "gui/entry/notfallperson.h"

#include "base/core/Notfallperson.h"
#include "base/util/AppPaths.h"
#include "gui/widgets/TextBox.h"

notfallperson::notfallperson(RecordSet& records, QWidget* parent)
    : LineFileDialog(records, RecordSet::Notfallperson, parent)
{
    setObjectName(QStringLiteral("notfallperson"));
    setWindowTitle(QStringLiteral("Im Notfall zu informieren"));
    setBanner(QIcon(), QStringLiteral("Ihre Notfallperson"),
              QStringLiteral("Geben Sie hier die Anschrift einer Person ein, die im Notfall informiert werden soll."));
    // Client area: the outer 5325 x 6810 less the tool window's border and caption.
    setFixedSizeTwips(5235, 6795);
    buildBoxes(1095, {7}, {5});

    TextBox** boxes[] = {&nfpAnrede, &nfpVorname, &nfpNachname, &nfpStrasse, &nfpPLZ,
                         &nfpOrt,    &nfpTelefon, &nfpArbeit,   &nfpMobil};
    // Lines count from 1 but the array from 0, so box(1) goes to nfpAnrede and box(9) to nfpMobil.
    // The boxes must have been built before this, and the order of the array decides which line
    // each member shows.
    for (int line = 1; line <= 9; ++line)
        *boxes[line - 1] = box(line);

    nfpAnrede->setFloskelTitel(QStringLiteral("Anrede"));
    nfpAnrede->setFloskelDatei(AppPaths::floskelFile(QStringLiteral("anrede_nfp.dat")));
    Notfallperson_laden();
}

void notfallperson::Notfallperson_laden()
{
    dateiLaden();
}
