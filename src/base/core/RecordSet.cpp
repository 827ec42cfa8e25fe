/*
 * Keeps the last read or written values of its line files in arrays indexed by the File enum, so
 * the enum order and the array sizes belong together. Reads and writes go through the layout that
 * layout() picks, and state is replaced before the signals go out, so a slot that asks back sees
 * the new values. The Person draft is separate state: edits go there first, and savePerson()
 * writes it.
 */
#include "base/core/RecordSet.h"

#include "base/core/Groesse.h"
#include "base/core/Hausarzt.h"
#include "base/core/Kontrolle.h"
#include "base/core/Notfallperson.h"
#include "base/core/Person.h"

RecordSet::RecordSet(QObject* parent) : QObject(parent)
{
    for (File d : files)
        m_values[d] = QStringList(layout(d).lines());
    m_draft = m_values[Person];
}

const LineFile::Layout& RecordSet::layout(File file)
{
    // Before :: C++ looks up only namespaces, types and templates, so Person::layout() does not
    // collide with the enumerator Person.
    switch (file) {
    case Person:
        return Person::layout();
    case Hausarzt:
        return Hausarzt::layout();
    case Notfallperson:
        return Notfallperson::layout();
    case Termine:
        return Kontrolle::layout();
    case Groesse:
        break;
    }
    return Groesse::layout();
}

QString RecordSet::path(File file)
{
    return layout(file).path();
}

std::optional<AppError> RecordSet::load(File file)
{
    LineFile::Record record = LineFile::laden(layout(file));
    m_values[file] = std::move(record.values);
    m_problems[file] = record.error;
    if (file == Person) {
        // A read of the person replaces the draft, unsaved edits included.
        m_draft = m_values[Person];
        emit draftChanged();
    }
    emit loaded(file);
    return record.error;
}

void RecordSet::loadAll()
{
    for (File d : files)
        load(d);
    emit reloaded();
}

void RecordSet::save(File file, const QStringList& values)
{
    // Must come first: when it throws, the kept values and the problem stay as they were and no
    // signal is sent.
    LineFile::speichern(layout(file), values);
    m_values[file] = LineFile::storedValues(layout(file), values);
    m_problems[file].reset();
    emit saved(file);
}

void RecordSet::setPersonDraft(const QStringList& values)
{
    QStringList draft = values;
    draft.resize(layout(Person).lines());
    if (draft == m_draft)
        return;
    m_draft = draft;
    emit draftChanged();
}

void RecordSet::savePerson()
{
    save(Person, m_draft);
}

void RecordSet::setAttachments(const QStringList& paths)
{
    if (paths == m_attachments)
        return;
    m_attachments = paths;
    emit attachmentsChanged();
}

void RecordSet::addAttachment(const QString& path)
{
    m_attachments << path;
    emit attachmentsChanged();
}
