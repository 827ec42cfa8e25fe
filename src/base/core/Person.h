#pragma once

#include "base/core/LineFile.h"

#include <QList>
#include <QString>

// The patient's own data: person.dat, 29 lines. Lines 1-15 are the text boxes, lines 16-28 the
// thirteen accompanying diseases as number text, line 29 the free text of other diseases.
namespace Person {

constexpr int TextFields = 15;
constexpr int Diseases = 13;
constexpr int FirstFlagLine = 16;
constexpr int SonstigesLine = 29;

const LineFile::Layout& layout();
QString path();

// The accompanying diseases, Begleit_Check(0) to (12).
struct Begleiterkrankung {
    QString caption;
    QString toolTip; // empty for none
    int column;      // 1..4 in the block of check boxes; 0 for the row of "Sonstiges:"
    int row;         // 1..3
};
const QList<Begleiterkrankung>& begleiterkrankungen();

// The boxes with a pick list: box name, pick-list title and file in the floskeln folder.
struct Floskel {
    QString box;
    QString titel;
    QString datei;
};
const QList<Floskel>& floskeln();

// The explanation icons Image2(0), (2) and (3): the disease each follows (its check box index)
// and the text of its message box, lines joined by "\n". Title "Begriffserklärung".
QList<int> erklaerungen();
int erklaerungNach(int image);
QString erklaerungTitel();
QString erklaerungText(int image);

} // namespace Person
