#pragma once

#include <QIcon>
#include <QPixmap>

// The mail windows' own pictures, drawn rather than shipped.
namespace MailArtwork {

QPixmap envelope(int size);       // a letter: the account wizard and the attachment banner
QPixmap sentLetter(int size);     // a letter with a green tick: "Nachricht gesendet"
QPixmap update(int size, bool available); // a globe with an arrow (available) or a tick

// Toolbar pictures by key: "fett", "kursiv", "unterstrichen", "durchgestrichen", "schriftart",
// "schriftfarbe", "aufzaehlung", "links", "mitte", "rechts", "anhang_ico".
QIcon toolIcon(const QString& key);

} // namespace MailArtwork
