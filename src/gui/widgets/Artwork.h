#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, drawn rather than shipped, all in one place. A picture that takes
// a size is drawn for that size, not scaled; an icon holds each size it is shown at.
namespace Artwork {

// The start screen and the welcome page: the drop and the name on a light gradient.
QPixmap splash(const QSize& size);
QPixmap welcome(const QSize& size);
// The windows' icon: the drop, 64 pixels.
QIcon programIcon();
// The dialogs' banner picture when they bring none: a drop over a diary sheet, 16 to 64 pixels.
QIcon dialogIcon();

// The copyright window: a diary page with a drop of blood on a blue tile, and the maker's
// logo, a ring with the initial.
QPixmap product(int size);
QPixmap makerLogo(int size);

// The day dialog's "i" that explains a column.
QPixmap explanation(int size);
// The lab dialog's doctor button: a stethoscope, 32 pixels.
QIcon doctor();

// The pictures of the main menu's entries and toolbar buttons, drawn on a 32 x 32 grid.
enum class MenuPicture {
    Keins,
    Person,
    Tabelle,
    Labor,
    Statistik,
    Rechner,
    Drucker,
    Post,
    Update,
    Hilfe,
    Ende,
    Import,
    Export,
    Sicherung,
    Anlage,
    Logbuch,
    Waage,
    Termin,
    Einstellungen,
    Forum,
    Info,
};
// At 16, 24 and 32 pixels; Keins gives no icon.
QIcon menuIcon(MenuPicture picture);

// The mail windows.
QPixmap envelope(int size);                    // a letter: the account wizard and the attachment banner
QPixmap sentLetter(int size);                  // a letter with a green tick: "Nachricht gesendet"
QPixmap updateGlobe(int size, bool available); // a globe with an arrow (available) or a tick
// The composer's toolbar pictures by key, 20 pixels: "fett", "kursiv", "unterstrichen",
// "durchgestrichen", "schriftart", "schriftfarbe", "aufzaehlung", "links", "mitte", "rechts",
// "anhang_ico".
QIcon mailTool(const QString& key);

} // namespace Artwork
