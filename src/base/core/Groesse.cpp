/*
 * Describes groesse.dat as two lines in a fixed order, which LineFile uses to load, check and save
 * the record.
 */
#include "base/core/Groesse.h"

namespace Groesse {

const LineFile::Layout& layout()
{
    static const LineFile::Layout l{QStringLiteral("groesse.dat"),
                                    {
                                        {QStringLiteral("bmi_groesse"), QStringLiteral("Größe")},
                                        {QStringLiteral("xpCheck1"), QStringLiteral("Größe speichern"), true},
                                    },
                                    false};
    return l;
}

QString path()
{
    return layout().path();
}

} // namespace Groesse
