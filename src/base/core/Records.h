#pragma once

#include "base/core/LineFile.h"

#include <QString>
#include <QStringList>

// One record of a line file, its values reached by the names of the file's one layout: a
// reader asks for "perVorname", never for line 2.
class LineRecord {
public:
    explicit LineRecord(const LineFile::Layout& layout, QStringList values = {});

    const LineFile::Layout& layout() const { return *m_layout; }
    // One value a line of the layout, in file order; what was not given is empty.
    const QStringList& values() const { return m_values; }
    // The value of the field of that name; "" for a name the layout does not have.
    QString value(QStringView name) const;
    // A flag field's whole number; 0 when it holds no number.
    int flag(QStringView name) const;

    bool operator==(const LineRecord& other) const { return m_layout == other.m_layout && m_values == other.m_values; }

protected:
    // Sets the value of the field of that name; a name the layout does not have changes nothing.
    void setValue(QStringView name, const QString& value);

private:
    const LineFile::Layout* m_layout;
    QStringList m_values;
};

// The patient: person.dat.
class PersonRecord : public LineRecord {
public:
    PersonRecord() : PersonRecord(QStringList()) {}
    explicit PersonRecord(QStringList values);

    QString anrede() const { return value(u"perAnrede"); }
    QString vorname() const { return value(u"perVorname"); }
    QString nachname() const { return value(u"perNachname"); }
    QString strasse() const { return value(u"perStrasse"); }
    QString plz() const { return value(u"perPLZ"); }
    QString wohnort() const { return value(u"perWohnort"); }
    QString telefon() const { return value(u"perTelefon"); }
    QString fax() const { return value(u"perFax"); }
    QString mobil() const { return value(u"perMobil"); }
    QString email() const { return value(u"perEmail"); }
    QString seit() const { return value(u"perSeit"); }
    QString art() const { return value(u"perArt"); }
    QString geburtstag() const { return value(u"perGeburtstag"); }
    QString medikament() const { return value(u"perMedikament"); }
    QString dosierung() const { return value(u"perDosierung"); }
    QString sonstiges() const { return value(u"perSonstiges"); }
    // Accompanying disease i (0 to 12) as its line holds it: 1 ticked, 0 not.
    int begleit(int i) const;
};

// The family doctor: hausarzt.dat.
class DoctorRecord : public LineRecord {
public:
    DoctorRecord() : DoctorRecord(QStringList()) {}
    explicit DoctorRecord(QStringList values);

    QString anrede() const { return value(u"docAnrede"); }
    QString vorname() const { return value(u"docVorname"); }
    QString nachname() const { return value(u"docNachname"); }
    QString schwerpunkt() const { return value(u"docSchwerpunkt"); }
    QString strasse() const { return value(u"docStrasse"); }
    QString plz() const { return value(u"docPLZ"); }
    QString ort() const { return value(u"docOrt"); }
    QString telefon() const { return value(u"docTelefon"); }
    QString fax() const { return value(u"docFax"); }
    QString mobil() const { return value(u"docMobil"); }
    QString internet() const { return value(u"docInternet"); }
    QString email() const { return value(u"docEmail"); }
    // "Anrede Vorname Nachname", both blanks always there.
    QString name() const { return anrede() + QLatin1Char(' ') + vorname() + QLatin1Char(' ') + nachname(); }
};

// The person to tell in an emergency: notfallperson.dat.
class EmergencyContactRecord : public LineRecord {
public:
    EmergencyContactRecord() : EmergencyContactRecord(QStringList()) {}
    explicit EmergencyContactRecord(QStringList values);

    QString anrede() const { return value(u"nfpAnrede"); }
    QString vorname() const { return value(u"nfpVorname"); }
    QString nachname() const { return value(u"nfpNachname"); }
    QString strasse() const { return value(u"nfpStrasse"); }
    QString plz() const { return value(u"nfpPLZ"); }
    QString ort() const { return value(u"nfpOrt"); }
    QString telefon() const { return value(u"nfpTelefon"); }
    QString arbeit() const { return value(u"nfpArbeit"); }
    QString mobil() const { return value(u"nfpMobil"); }
};

// The next check-up: termine.dat.
class AppointmentRecord : public LineRecord {
public:
    AppointmentRecord() : AppointmentRecord(QStringList()) {}
    explicit AppointmentRecord(QStringList values);

    QString blutTermin() const { return value(u"txtBlutTermin"); }
    QString blutUhrzeit() const { return value(u"txtBlutUhrzeit"); }
    QString besprechungTermin() const { return value(u"txtBesprechungTermin"); }
    QString besprechungUhrzeit() const { return value(u"txtBesprechungUhrzeit"); }
};

// The body height kept for the next body-mass index: groesse.dat.
class HeightRecord : public LineRecord {
public:
    HeightRecord() : HeightRecord(QStringList()) {}
    explicit HeightRecord(QStringList values);
    // The record the window writes: kept, the height as typed and " 1 "; not kept, an empty
    // height and " 0" (no blank after it, as the Windows edition writes it).
    HeightRecord(bool behalten, const QString& groesse);

    QString groesse() const { return value(u"bmi_groesse"); }
    // "Größe speichern" ticked: the flag line holds 1.
    bool behalten() const { return flag(u"xpCheck1") == 1; }
};
