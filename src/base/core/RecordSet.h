#pragma once

#include "base/core/Records.h"
#include "base/util/AppError.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <optional>

// The records of the open data folder that one dialog or page edits whole: the patient, the
// family doctor, the emergency contact and the next check-up, each read and written through its
// file's one layout; and the attachments of the mail being written. Windows show and edit
// them here; the printout, the report and the mail read them here, never from a window.
class RecordSet : public QObject {
    Q_OBJECT
public:
    enum Datei { Person, Hausarzt, Notfallperson, Termine };
    Q_ENUM(Datei)
    static constexpr std::array<Datei, 4> Dateien{Person, Hausarzt, Notfallperson, Termine};

    explicit RecordSet(QObject* parent = nullptr);

    static const LineFile::Layout& layout(Datei datei);
    static QString path(Datei datei);

    // Reads the file's first record. A missing file gives an empty record; a damaged or short
    // one keeps what was read. The first problem met is returned for the caller to report.
    // The person's draft becomes what was read.
    std::optional<AppError> laden(Datei datei);
    // All four files, as after a restore; the problems are dropped, the windows report their
    // own when they read again.
    void alleLaden();

    // The values as the file holds them (last read or written).
    const QStringList& werte(Datei datei) const { return m_werte[datei]; }
    PersonDaten person() const { return PersonDaten(m_werte[Person]); }
    ArztDaten hausarzt() const { return ArztDaten(m_werte[Hausarzt]); }
    NotfallDaten notfallperson() const { return NotfallDaten(m_werte[Notfallperson]); }
    TerminDaten termine() const { return TerminDaten(m_werte[Termine]); }

    // Writes the values through the file's layout (LineFile::speichern: its checks, its errors,
    // nothing written on failure) and keeps them as written.
    void speichern(Datei datei, const QStringList& values);

    // The personal-data tab as it stands, saved or not: the printout and the report read this.
    PersonDaten personEntwurf() const { return PersonDaten(m_entwurf); }
    void setPersonEntwurf(const QStringList& values);
    // Writes the draft to person.dat.
    void personSpeichern();

    // The attachments of the mail being written: full paths, in order.
    const QStringList& anlagen() const { return m_anlagen; }
    void setAnlagen(const QStringList& paths);
    void anlageHinzufuegen(const QString& path);

signals:
    // A file was read, or written from here: its values may be new.
    void gelesen(RecordSet::Datei datei);
    void gespeichert(RecordSet::Datei datei);
    void entwurfGeaendert();
    void anlagenGeaendert();

private:
    std::array<QStringList, 4> m_werte;
    QStringList m_entwurf;
    QStringList m_anlagen;
};
