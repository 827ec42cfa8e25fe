// The main window's entries of the report for the doctor and the workbook export.
#include "gui/core/Form1.h"

#include "base/core/Einstellungen.h"
#include "base/core/Messungen.h"
#include "base/util/AppPaths.h"
#include "base/util/TextFile.h"
#include "gui/widgets/Fehler.h"
#include "gui/core/PersonPage.h"
#include "gui/evaluation/bericht_an_arzt1.h"
#include "gui/evaluation/export_excel.h"
#include "gui/mail/MailPage.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/TableFile.h"
#include "gui/widgets/TextBox.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>

namespace {

QStringList zeilen(const QString& file, int count)
{
    QStringList out;
    for (int n = 1; n <= count; ++n)
        out << Zeile_lesen(file, n);
    return out;
}

// Collects the settings lines from NameMorgens to NameAbends, both included, in their stored
// order; the glucose and blood pressure tables take their time names from this list.
QStringList zeitNamen()
{
    QStringList names;
    for (int n = Einstellungen::NameMorgens; n <= Einstellungen::NameAbends; ++n)
        names << Einstellungen::line(n);
    return names;
}

} // namespace

// Hands the dialog two callbacks instead of finished data. The first runs when a report is
// started, not when the window opens, so a second run in the same window gathers the fields and
// tables afresh.
void Form1::bericht_an_arzt_oeffnen()
{
    guarded([this] {
        bericht_an_arzt1::Quellen quellen;
        quellen.daten = [this] {
            Arztbericht::Daten d;
            // The texts go into the list without names, so the order of the boxes is all that
            // tells one field from another.
            const PersonPage* p = personPage;
            for (const TextBox* box : {p->perAnrede, p->perVorname, p->perNachname, p->perStrasse, p->perPLZ,
                                       p->perWohnort, p->perTelefon, p->perFax, p->perMobil, p->perEmail,
                                       p->perGeburtstag, p->perSeit, p->perArt, p->perMedikament, p->perDosierung})
                d.patient << box->Text();
            d.arzt = zeilen(AppPaths::dataFile(QStringLiteral("hausarzt.dat")), 12);
            d.notfall = zeilen(AppPaths::dataFile(QStringLiteral("notfallperson.dat")), 9);
            for (const QCheckBox* check : p->Begleit_Check)
                d.begleit << check->isChecked();
            d.sonstige = p->perSonstiges->Text();
            const QStringList names = zeitNamen();
            // The tables' rows are shared, not copied: the report is written from them on its own thread.
            using Arztbericht::Art;
            // Glucose and blood pressure come from the same measurement table; only the Art passed
            // along separates them.
            d.messwerte = Arztbericht::tabelle(Art::Messwerte, m_daten->messungen(), names);
            d.medis = Arztbericht::tabelle(Art::Medis, TableFile::bereit(*m_daten, DataStore::Table::WeitereMedis, this));
            d.blutdruck = Arztbericht::tabelle(Art::Blutdruck, m_daten->messungen(), names);
            d.gewicht = Arztbericht::tabelle(Art::Gewicht, TableFile::bereit(*m_daten, DataStore::Table::Gewichte, this));
            return d;
        };
        quellen.anhaengen = [this](const QString& path) {
            lstAttachments->addItem(path);
            sevTabStrip1->setCurrentWidget(mailPage);
        };
        bericht_an_arzt1 dialog(quellen, this);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
}

// The dialog is a local of the guarded call and is gone once exec returns, so each opening starts
// with the default choice again.
void Form1::export_excel_oeffnen()
{
    guarded([this] {
        export_excel dialog(&m_daten->messungen(), [this] { return &TableFile::bereit(*m_daten, DataStore::Table::Gewichte, this); }, this);
        Dialogs::instance().exec(&dialog);
    }, ReportKind::Window, this);
}
