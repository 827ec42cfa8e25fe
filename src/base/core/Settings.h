#pragma once

#include "base/core/GlucoseRules.h"
#include "base/util/AppError.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The program's settings as the open data folder holds them in einstellungen.dat, read whole
// at the start, after the settings window has written the file and after a restore; every
// reader asks here, never the file. changed() follows each read, so what shows a setting can
// follow it.
class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(QObject* parent = nullptr);

    static QString path();

    // The maker's web address: the file's comment footer, the update check, the support forum,
    // the mailer text and the PDF producer.
    static QString Hersteller_Webadresse();
    // The maker's support address: "An den Hersteller", the about window, the backup mail.
    static QString Hersteller_Supportadresse();

    // Reads the file. Never throws: a file that is missing or cannot be read gives empty lines,
    // and its error is kept for the one reader that cannot do without the file (threeColumns).
    void load();

    // Lines 1 to 16, missing ones empty: what the settings window edits.
    QStringList firstLines() const;

    // Lines 1 to 5: the names of the five measuring times.
    QStringList timeNames() const;
    // Lines 7 and 8, and the colours of lines 9 to 11 (a word not in the colour table leaves its
    // colour unset).
    GlucoseRules::Limits limits() const;
    GlucoseRules::Grenzwertfarben grenzwertfarben() const;
    // Line 6: three glucose columns or five. Throws what the read of the file met (53 when it is
    // missing), or 13 when the line is no number.
    bool threeColumns() const;
    // Line 15: the glucose unit word.
    QString unit() const;
    // Lines 12 to 14 as style values; nullopt for a word that is not known.
    std::optional<int> tabStyle() const;
    std::optional<int> menuStyle() const;
    std::optional<int> toolbarStyle() const;
    // Line 16 reads exactly " 1 ": check for updates at the start.
    bool checksForUpdates() const;
    // Line 16 still holds the placeholder of the older layout, written before the update check.
    bool olderLayout() const;

signals:
    void changed();

private:
    // Line n (1 = the first) as the file holds it, without its line end and untrimmed; "" when
    // the file has no such line.
    QString line(int n) const;

    QStringList m_lines;
    std::optional<AppError> m_readError;
};
