/*
 * Pairs a list of values with the field names of a layout, so a record is read by name while its
 * values stay in file order. The derived records choose the layout and hand the values to
 * LineRecord, which brings the list to the layout's length. Name lookups then rely on field i and
 * value i belonging together.
 */
#include "base/core/Records.h"

#include "base/core/Groesse.h"
#include "base/core/Hausarzt.h"
#include "base/core/Kontrolle.h"
#include "base/core/Notfallperson.h"
#include "base/core/Person.h"

// Only the layout's address is kept, so the layout must outlive the record.
LineRecord::LineRecord(const LineFile::Layout& layout, QStringList values)
    : m_layout(&layout), m_values(std::move(values))
{
    // Exactly one value a line: a short list is padded, surplus values are not the record's.
    m_values.resize(layout.lines());
}

QString LineRecord::value(QStringView name) const
{
    const auto& fields = m_layout->fields;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields.at(i).name == name)
            return m_values.at(i);
    return QString();
}

void LineRecord::setValue(QStringView name, const QString& value)
{
    const auto& fields = m_layout->fields;
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields.at(i).name == name)
            m_values[i] = value;
}

int LineRecord::flag(QStringView name) const
{
    return LineFile::flagValue(value(name)).value_or(0);
}

PersonRecord::PersonRecord(QStringList values) : LineRecord(Person::layout(), std::move(values)) {}

int PersonRecord::begleit(int i) const
{
    // i = 3 asks for the field Begleit_Check_3; an i without a field gives 0.
    return flag(QStringLiteral("Begleit_Check_%1").arg(i));
}

DoctorRecord::DoctorRecord(QStringList values) : LineRecord(Hausarzt::layout(), std::move(values)) {}

EmergencyContactRecord::EmergencyContactRecord(QStringList values)
    : LineRecord(Notfallperson::layout(), std::move(values))
{
}

AppointmentRecord::AppointmentRecord(QStringList values) : LineRecord(Kontrolle::layout(), std::move(values)) {}

HeightRecord::HeightRecord(QStringList values) : LineRecord(Groesse::layout(), std::move(values)) {}

// The default constructor runs first and gives the list its lines, which setValue() needs to write
// into. Without behalten a given height is dropped: (false, "180") stores "" and " 0".
HeightRecord::HeightRecord(bool behalten, const QString& groesse) : HeightRecord()
{
    setValue(u"bmi_groesse", behalten ? groesse : QString());
    setValue(u"xpCheck1", behalten ? LineFile::flagText(true) : QStringLiteral(" 0"));
}
