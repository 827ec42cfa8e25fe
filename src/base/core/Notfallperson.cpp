#include "base/core/Notfallperson.h"

namespace Notfallperson {

const LineFile::Layout& layout()
{
    static const LineFile::Layout l{QStringLiteral("notfallperson.dat"),
                                    {
                                        {QStringLiteral("nfpAnrede"), QStringLiteral("Anrede:")},
                                        {QStringLiteral("nfpVorname"), QStringLiteral("Vorname:")},
                                        {QStringLiteral("nfpNachname"), QStringLiteral("Nachname:")},
                                        {QStringLiteral("nfpStrasse"), QStringLiteral("Straße:")},
                                        {QStringLiteral("nfpPLZ"), QStringLiteral("PLZ:")},
                                        {QStringLiteral("nfpOrt"), QStringLiteral("Ort:")},
                                        {QStringLiteral("nfpTelefon"), QStringLiteral("Telefon:")},
                                        {QStringLiteral("nfpArbeit"), QStringLiteral("Arbeit:")},
                                        {QStringLiteral("nfpMobil"), QStringLiteral("Mobil:")},
                                    },
                                    false};
    return l;
}

QString path()
{
    return layout().path();
}

} // namespace Notfallperson
