/*
 * Builds a dialog of twelve text boxes backed by a line file and opens two of them, the web and
 * mail address, as links. The constructor lets the base class create the boxes, ties each named
 * pointer to its line, dresses and connects the two link boxes, and loads the file last, when
 * every box is set up. A click on a link button runs its handler inside guarded, reads the box's
 * current text and hands a URL to Shell.
 */
#include "gui/entry/hausarzt.h"

#include "base/core/Hausarzt.h"
#include "base/util/AppPaths.h"
#include "base/util/Shell.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/TextBox.h"

namespace {
// Blue sits in the high byte and red in the low one, the reverse of QRgb's order.
constexpr quint32 kLinkBlue = 0xFF0000; // RGB(0,0,255)
}

hausarzt::hausarzt(RecordSet& records, QWidget* parent) : LineFileDialog(records, RecordSet::Hausarzt, parent)
{
    setObjectName(QStringLiteral("hausarzt"));
    setWindowTitle(QStringLiteral("Mein Hausarzt"));
    setBanner(QIcon(), QStringLiteral("Ihr Hausarzt / Ihre Hausärztin"),
              QStringLiteral("Geben Sie hier die Anschrift Ihres Hausarztes ein."));
    // Client area: the outer 5325 x 8370 less the tool window's border and caption.
    setFixedSizeTwips(5235, 8355);
    buildBoxes(1935, {8, 11}, {6});

    // The position in this array is the line number less one: docPLZ, the sixth entry, gets
    // box(6). Changing the order would tie a name to another line's box.
    TextBox** boxes[] = {&docAnrede, &docVorname, &docNachname, &docSchwerpunkt, &docStrasse,  &docPLZ,
                         &docOrt,    &docTelefon, &docFax,      &docMobil,       &docInternet, &docEmail};
    for (int line = 1; line <= 12; ++line)
        *boxes[line - 1] = box(line);

    // Must follow the loop above, since both pointers are null until it has run.
    for (TextBox* link : {docInternet, docEmail}) {
        link->setDisplayColor(kLinkBlue);
        link->setForeColorFocus(kLinkBlue);
        link->setShowButton(true);
    }
    docInternet->setToolTipButton(QStringLiteral("Hier klicken um die Adresse zu öffnen..."));
    docEmail->setToolTipButton(QStringLiteral("eMail öffnen..."));
    connect(docInternet, &TextBox::ButtonClick, this,
            [this] { guarded([this] { docInternet_ButtonClick(); }, ReportKind::Box, this); });
    connect(docEmail, &TextBox::ButtonClick, this,
            [this] { guarded([this] { docEmail_ButtonClick(); }, ReportKind::Box, this); });

    // The load step: pick lists, then the file.
    docAnrede->setFloskelTitel(QStringLiteral("Anrede"));
    docAnrede->setFloskelDatei(AppPaths::floskelFile(QStringLiteral("anrede_doc.dat")));
    docSchwerpunkt->setFloskelTitel(QStringLiteral("Schwerpunkt"));
    docSchwerpunkt->setFloskelDatei(AppPaths::floskelFile(QStringLiteral("schwerpunkt.dat")));
    Hausarzt_laden();
}

void hausarzt::Hausarzt_laden()
{
    dateiLaden();
}

void hausarzt::docInternet_ButtonClick()
{
    const QString text = docInternet->Text();
    // Trimming serves this test only: a blank box makes the click do nothing, while other text
    // goes on with its spaces.
    if (text.trimmed().isEmpty())
        return;
    const QUrl url = Hausarzt::webUrl(text);
    // Only web pages open from here: anything else could start a program.
    if (!url.isValid()) {
        Dialogs::instance().message(this, Dialogs::Warning, QStringLiteral("Fehler!"),
                                    QStringLiteral("Die Adresse „%1“ kann nicht geöffnet werden.\n"
                                                   "Geöffnet werden nur Internetadressen (http oder https).")
                                        .arg(text),
                                    Dialogs::Ok);
        return;
    }
    Shell::instance().openUrl(url);
}

void hausarzt::docEmail_ButtonClick()
{
    Shell::instance().openUrl(Hausarzt::mailUrl(docEmail->Text()));
}
