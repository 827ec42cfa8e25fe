#include "base/core/RecordSet.h"

#include "base/core/Person.h"
#include "base/entry/Hausarzt.h"
#include "base/entry/Kontrolle.h"
#include "base/entry/Notfallperson.h"

RecordSet::RecordSet(QObject* parent) : QObject(parent)
{
    for (Datei d : Dateien)
        m_werte[d] = QStringList(layout(d).lines());
    m_entwurf = m_werte[Person];
}

const LineFile::Layout& RecordSet::layout(Datei datei)
{
    switch (datei) {
    case Person: return Person::layout();
    case Hausarzt: return Hausarzt::layout();
    case Notfallperson: return Notfallperson::layout();
    case Termine: break;
    }
    return Kontrolle::layout();
}

QString RecordSet::path(Datei datei)
{
    return layout(datei).path();
}

std::optional<AppError> RecordSet::laden(Datei datei)
{
    LineFile::Record record = LineFile::laden(layout(datei));
    m_werte[datei] = std::move(record.values);
    if (datei == Person) {
        m_entwurf = m_werte[Person];
        emit entwurfGeaendert();
    }
    emit gelesen(datei);
    return record.error;
}

void RecordSet::alleLaden()
{
    for (Datei d : Dateien)
        laden(d);
}

void RecordSet::speichern(Datei datei, const QStringList& values)
{
    LineFile::speichern(layout(datei), values);
    QStringList stored;
    for (int i = 0; i < layout(datei).lines(); ++i)
        stored << LineFile::oneLine(values.value(i)); // as the file now holds it
    m_werte[datei] = stored;
    emit gespeichert(datei);
}

void RecordSet::setPersonEntwurf(const QStringList& values)
{
    QStringList draft = values;
    draft.resize(layout(Person).lines());
    if (draft == m_entwurf)
        return;
    m_entwurf = draft;
    emit entwurfGeaendert();
}

void RecordSet::personSpeichern()
{
    speichern(Person, m_entwurf);
}

void RecordSet::setAnlagen(const QStringList& paths)
{
    if (paths == m_anlagen)
        return;
    m_anlagen = paths;
    emit anlagenGeaendert();
}

void RecordSet::anlageHinzufuegen(const QString& path)
{
    m_anlagen << path;
    emit anlagenGeaendert();
}
