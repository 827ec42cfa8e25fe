#pragma once

#include "base/core/Records.h"
#include "base/util/AppError.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <optional>

// The records of the open data folder that one dialog or page edits whole: the patient, the
// family doctor, the emergency contact, the next check-up and the body height kept for the
// body-mass index, each read and written through its file's one layout; and the attachments of
// the mail being written. The person, the doctor, the emergency contact and the check-up are
// read at the start and again only after a restore, never behind that (the body height when
// its window opens): windows show and edit them here, and the printout, the report and the
// mail read them here, never from a window or the file.
class RecordSet : public QObject {
    Q_OBJECT
public:
    enum File { Person, Hausarzt, Notfallperson, Termine, Groesse };
    Q_ENUM(File)
    static constexpr std::array<File, 5> files{Person, Hausarzt, Notfallperson, Termine, Groesse};

    explicit RecordSet(QObject* parent = nullptr);

    static const LineFile::Layout& layout(File file);
    static QString path(File file);

    // Reads the file's first record. A missing file gives an empty record; a damaged or short
    // one keeps what was read. The first problem met is returned for the caller to report, and
    // kept (problem()) until the file is read or written again. The person's draft becomes what
    // was read.
    std::optional<AppError> load(File file);
    // Every file, as after a restore; the views show them, and report their problems, on
    // reloaded().
    void loadAll();

    // The values as the file holds them (last read or written).
    const QStringList& values(File file) const { return m_values[file]; }
    // What the last read of the file met: its window reports it whenever it shows the record.
    const std::optional<AppError>& problem(File file) const { return m_problems[file]; }
    PersonRecord person() const { return PersonRecord(m_values[Person]); }
    DoctorRecord hausarzt() const { return DoctorRecord(m_values[Hausarzt]); }
    EmergencyContactRecord notfallperson() const { return EmergencyContactRecord(m_values[Notfallperson]); }
    AppointmentRecord termine() const { return AppointmentRecord(m_values[Termine]); }
    HeightRecord groesse() const { return HeightRecord(m_values[Groesse]); }

    // Writes the values through the file's layout (LineFile::speichern: its checks, its errors,
    // nothing written on failure) and keeps them as written.
    void save(File file, const QStringList& values);

    // The personal-data tab as it stands, saved or not: the printout and the report read this.
    PersonRecord personDraft() const { return PersonRecord(m_draft); }
    void setPersonDraft(const QStringList& values);
    // Writes the draft to person.dat.
    void savePerson();

    // The attachments of the mail being written: full paths, in order.
    const QStringList& attachments() const { return m_attachments; }
    void setAttachments(const QStringList& paths);
    void addAttachment(const QString& path);

signals:
    // A file was read, or written from here: its values may be new.
    void loaded(RecordSet::File file);
    void saved(RecordSet::File file);
    void draftChanged();
    void attachmentsChanged();
    // Every file was read again (after a restore).
    void reloaded();

private:
    std::array<QStringList, 5> m_values;
    std::array<std::optional<AppError>, 5> m_problems;
    QStringList m_draft;
    QStringList m_attachments;
};
