#include "base/core/Person.h"

#include <QStringList>

namespace Person {

const LineFile::Layout& layout()
{
    static const LineFile::Layout l = [] {
        LineFile::Layout out;
        out.fileName = QStringLiteral("person.dat");
        out.fields = {
            {QStringLiteral("perAnrede"), QStringLiteral("Anrede:")},
            {QStringLiteral("perVorname"), QStringLiteral("Vorname:")},
            {QStringLiteral("perNachname"), QStringLiteral("Nachname:")},
            {QStringLiteral("perStrasse"), QStringLiteral("Straße:")},
            {QStringLiteral("perPLZ"), QStringLiteral("PLZ:")},
            {QStringLiteral("perWohnort"), QStringLiteral("Wohnort:")},
            {QStringLiteral("perTelefon"), QStringLiteral("Telefon:")},
            {QStringLiteral("perFax"), QStringLiteral("Fax:")},
            {QStringLiteral("perMobil"), QStringLiteral("Mobil:")},
            {QStringLiteral("perEmail"), QStringLiteral("eMail:")},
            {QStringLiteral("perSeit"), QStringLiteral("Diabetes seit:")},
            {QStringLiteral("perArt"), QStringLiteral("Art:")},
            {QStringLiteral("perGeburtstag"), QStringLiteral("Geburtstag:")},
            {QStringLiteral("perMedikament"), QStringLiteral("Medikament:")},
            {QStringLiteral("perDosierung"), QStringLiteral("Dosierung:")},
        };
        const auto& diseases = begleiterkrankungen();
        for (int i = 0; i < Diseases; ++i)
            out.fields.append({QStringLiteral("Begleit_Check_%1").arg(i), diseases.at(i).caption, true});
        out.fields.append({QStringLiteral("perSonstiges"), QStringLiteral("Sonstiges:")});
        return out;
    }();
    return l;
}

QString path()
{
    return layout().path();
}

const QList<Begleiterkrankung>& begleiterkrankungen()
{
    static const QList<Begleiterkrankung> list{
        {QStringLiteral("Bluthochdruck"), QString(), 1, 1},
        {QStringLiteral("Diab. Retinopathie"), QStringLiteral("Diabetische Retinopathie"), 1, 2},
        {QStringLiteral("Neuropathie"), QString(), 1, 3},
        {QStringLiteral("Herzinfarkt"), QString(), 2, 1},
        {QStringLiteral("Art. Verschlusskrankheit (pAVK)"),
         QStringLiteral("periphere Arterielle Verschlusskrankheit (pAVK)"), 2, 2},
        {QStringLiteral("Schlaganfall"), QString(), 2, 3},
        {QStringLiteral("Nephropathie"), QStringLiteral("Nephropathie (Niereninsuffizienz)"), 3, 1},
        {QStringLiteral("Diab. Fußsyndrom"), QStringLiteral("diabetisches Fußsyndrom"), 3, 2},
        {QStringLiteral("Amputation"), QString(), 3, 3},
        {QStringLiteral("Erblindung"), QString(), 4, 1},
        {QStringLiteral("Mund-/ Zahnfleischprobleme"), QStringLiteral("Mund- und Zahnfleischprobleme"), 4, 2},
        {QStringLiteral("Pilzbefall"), QString(), 4, 3},
        {QStringLiteral("Sonstiges:"), QString(), 0, 0},
    };
    return list;
}

const QList<Floskel>& floskeln()
{
    static const QList<Floskel> list{
        {QStringLiteral("perAnrede"), QStringLiteral("Anrede"), QStringLiteral("anrede.dat")},
        {QStringLiteral("perArt"), QStringLiteral("Art"), QStringLiteral("art.dat")},
        {QStringLiteral("perMedikament"), QStringLiteral("Medikament"), QStringLiteral("medikamente.dat")},
        {QStringLiteral("perDosierung"), QStringLiteral("Dosierung"), QStringLiteral("dosierung.dat")},
    };
    return list;
}

QList<int> erklaerungen()
{
    return {0, 2, 3};
}

int erklaerungNach(int image)
{
    switch (image) {
    case 0:
        return 6; // Nephropathie
    case 2:
        return 1; // Diab. Retinopathie
    case 3:
        return 2; // Neuropathie
    default:
        return -1;
    }
}

QString erklaerungTitel()
{
    return QStringLiteral("Begriffserklärung");
}

QString erklaerungText(int image)
{
    QStringList lines;
    switch (image) {
    case 0:
        lines = {QStringLiteral("Hierbei handelt es sich um eine diabetesbedingte Nierenschädigung."),
                 QStringLiteral("Diese kann durch Mikroalbuminuriemessung frühzeitig erkannt"),
                 QStringLiteral("werden.")};
        break;
    case 2:
        lines = {QStringLiteral("Hierbei handelt es sich um eine Schädigung der Netzhaut des Auges."),
                 QStringLiteral("Durch eine regelmäßige augenärztliche Kontrolle, kann dies rechtzeitig"),
                 QStringLiteral("erkannt und entsprechend behandelt werden.")};
        break;
    case 3:
        lines = {QStringLiteral("Hierbei handelt es sich um Nervenschäden. Man unterscheidet "),
                 QStringLiteral("zwischen autonome Neuropathie und periphere Neuropathie."),
                 QString(),
                 QStringLiteral("Autonome Neuropathie"),
                 QString(16, QLatin1Char('=')),
                 QStringLiteral("Nervenschäden mit Funktionsstörungen besonders an dem Herz- und "),
                 QStringLiteral("Gefäßsystem, dem Magen- und Darmtrakt und an Harn- und "),
                 QStringLiteral("Geschlechtsorganen."),
                 QString(),
                 QString(),
                 QStringLiteral("Periphere Neuropathie"),
                 QString(15, QLatin1Char('=')),
                 QStringLiteral("Nervenschäden, die zu einem vermindertem Empfinden für Schmerz zu"),
                 QStringLiteral("und Temperatur führen (insbesondere an den Füßen). Weiter kann es zu"),
                 QStringLiteral("Mißempfindungen und Schmerzen (häufig Nachts) kommen.")};
        break;
    default:
        break;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace Person
