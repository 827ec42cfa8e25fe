// The main window's commands: which key of the menu bar, the toolbar, "&Auswerten" and the
// appointment labels runs what, most of them a controller's command.
#include "gui/core/Form1.h"

#include "base/core/DataStore.h"
#include "base/core/Settings.h"
#include "base/util/ShellExe.h"
#include "gui/core/MainMenu.h"
#include "gui/core/WelcomePage.h"
#include "gui/core/copyright1.h"
#include "gui/evaluation/EvaluationController.h"
#include "gui/evaluation/StatisticsPage.h"
#include "gui/mail/MailController.h"
#include "gui/maintenance/MaintenanceController.h"
#include "gui/print/PrintController.h"
#include "gui/entry/UnitCalculatorWindow.h"
#include "gui/entry/kalorien1.h"
#include "gui/entry/rechner1.h"
#include "gui/widgets/Help.h"
#include "gui/widgets/Modal.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <utility>

namespace {

// The address is put together as scheme, configured host and a fixed path, so
// Settings::Hersteller_Webadresse() has to give a bare host without a scheme or a trailing slash.
void Supportforum()
{
    Web_aufrufen(QStringLiteral("https://") + Settings::Hersteller_Webadresse()
                 + QStringLiteral("/supportforum/forum/Glycora-2013"));
}

} // namespace

// Callers count tabs from 1 and the tab widget from 0, so showTab(3) selects index 2. The tab
// widget ignores an index it does not have, so a number out of range leaves the current tab as it
// is.
void Form1::showTab(int n)
{
    sevTabStrip1->setCurrentIndex(n - 1);
}

// Needs mainMenu, welcomePage and statisticsPage to exist, since they are used at once. The
// controllers are reached through this only when a command runs, so they must exist by the first
// click, not yet here.
void Form1::bindCommands()
{
    // These three come before the table below because setHandler refuses a key that no entry has
    // reported: bound first, "Command5", "Label7" and "Label8" would only log a warning and stay
    // without effect.
    mainMenu->addEntryPoint(statisticsPage->evaluateButton(), QStringLiteral("Command5"));
    mainMenu->addEntryPoint(welcomePage->bloodTestLabel(), QStringLiteral("Label7"));
    mainMenu->addEntryPoint(welcomePage->discussionLabel(), QStringLiteral("Label8"));

    // Makes a handler with its own copy of the tab number, so tab(4) still shows tab 4 long after
    // this method has returned.
    const auto tab = [this](int n) { return [this, n] { showTab(n); }; };
    // Shared by the menu's "beenden" and the toolbar's "ende", so that both ways out take the same
    // route.
    const auto quit = [this] { Beenden_bestaetigen(); };

    // Every key without a row here is shown disabled until its window sets a handler
    // (mainMenu->setHandler).
    const std::pair<const char*, MainMenu::Handler> befehle[] = {
        // menu bar
        {"beenden", quit},
        {"umre", [this] { openModal<rechner1>(this); }},
        {"taeglkal", [this] { openModal<kalorien1>(this); }},
        {"brotermi", [this] { openModal<be_rechner>(this); }},
        {"kohleerm", [this] { openModal<ke_berechnen>(this); }},
        {"gewich", [this] { openWeightList(); }},
        {"koun", [this] { openCheckup(); }},
        {"einstellungen_programm", [this] { openSettings(); }},
        {"hilfeeee", [] { Hilfe_Startseite(); }},
        {"suppforum", [] { Supportforum(); }},
        {"coppy", [this] { openModal<copyright1>(this, m_store->startzaehlerText()); }},
        // toolbar buttons
        {"person_daten", tab(2)},
        {"blutzuckertabelle", tab(3)},
        {"laborwerte", tab(4)},
        {"statistik_anzeigen", tab(6)},
        {"rechner", [this] { openModal<rechner1>(this); }},
        {"mailen", [this] { m_mail->showComposer(); }},
        {"hilfee", [] { Hilfe_Startseite(); }},
        {"ende", quit},
        {"Command5", [this] { m_evaluation->Command5_Click(); }},
        {"Label7", [this] { openCheckup(); }},
        {"Label8", [this] { openCheckup(); }},
        {"drucken", [this] { m_print->openPrintMenu(); }},
        {"sicherungderdaten", [this] { m_maintenance->openBackup(); }},
        {"import2011_daten", [this] { m_maintenance->openImport(); }},
        {"anlgenverwalten", [this] { m_mail->manageAttachments(); }},
        {"bericht_an_arzt", [this] { m_evaluation->openReport(); }},
        {"exportmesswerte", [this] { m_evaluation->openExport(); }},
        {"emaillog", [this] { m_mail->showProtocol(); }},
        {"emaileinst", [this] { m_mail->openAccountWizard(); }},
        {"update", [this] { m_mail->Update_pruefen(); }},
        {"extraupdate", [this] { m_mail->Update_Modul_starten(); }},
        // toolbar drop-down entries
        {"kalbedarf", [this] { openModal<kalorien1>(this); }},
        {"be_ermitteln", [this] { openModal<be_rechner>(this); }},
        {"ke_ermitteln", [this] { openModal<ke_berechnen>(this); }},
    };
    // A key listed twice would keep the handler of its later row, since each call replaces the one
    // before. A misspelt key is not fatal: setHandler logs it and the loop goes on.
    for (const auto& [key, handler] : befehle)
        mainMenu->setHandler(QLatin1String(key), handler);
}
