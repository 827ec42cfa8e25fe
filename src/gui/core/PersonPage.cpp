/*
 * Builds a form whose controls each stand for one line of the person file, and moves their values
 * between the screen, the record set and the file. The constructor creates the controls under the
 * names in Person::layout() and collects them in m_fields in the layout's order; filling, drafting
 * and saving all work on that list by position. A change of a control pushes the whole list as the
 * new draft, while saving checks the list before writing it. The constructor neither reads the
 * file nor sets the pick lists, so Person_laden and setPickLists have to be called afterwards.
 */
#include "gui/core/PersonPage.h"

#include "base/core/Person.h"
#include "base/core/RecordSet.h"
#include "base/util/AppPaths.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/LineFileDialog.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/Twips.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// The order of the steps matters: the controls must exist with their object names before the loop
// near the end looks them up, and m_fields must be complete before the first pushDraft reads it.
PersonPage::PersonPage(RecordSet& records, QWidget* parent) : QWidget(parent), m_records(records)
{
    setObjectName(QStringLiteral("tabPersoenlich"));
    const LineFile::Layout& layout = Person::layout();
    QFont bold = font();
    bold.setBold(true);
    const QColor barFrom(129, 169, 226);
    const QColor barTo(221, 236, 254);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(twips(90), twips(90), twips(90), twips(90));
    page->setSpacing(twips(90));

    roLabel4 = new SectionBar(QStringLiteral("Persönliche Daten"), barFrom, barTo, this);
    roLabel4->setObjectName(QStringLiteral("roLabel4"));
    roLabel4->setFixedHeight(twips(330));
    page->addWidget(roLabel4);

    // Rows 1-7: three pairs of caption and box; the buttons stand in the third pair's place
    // beside rows 1-4, which use two pairs only.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(twips(90));
    grid->setVerticalSpacing(twips(60));
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    for (int line = 1; line <= Person::TextFields; ++line) {
        auto* box = new TextBox(this);
        box->setObjectName(layout.fields.at(line - 1).name);
        box->setFont(bold);
        m_textBoxes << box;
    }
    // These members are second names for the boxes by position. Inserting or moving a text line in
    // the layout shifts every index after it, and the list must hold at least fifteen boxes.
    perAnrede = m_textBoxes[0];
    perVorname = m_textBoxes[1];
    perNachname = m_textBoxes[2];
    perStrasse = m_textBoxes[3];
    perPLZ = m_textBoxes[4];
    perWohnort = m_textBoxes[5];
    perTelefon = m_textBoxes[6];
    perFax = m_textBoxes[7];
    perMobil = m_textBoxes[8];
    perEmail = m_textBoxes[9];
    perSeit = m_textBoxes[10];
    perArt = m_textBoxes[11];
    perGeburtstag = m_textBoxes[12];
    perMedikament = m_textBoxes[13];
    perDosierung = m_textBoxes[14];

    // Finds the caption through the box's position in m_textBoxes, so a box must be in that list
    // before it is placed. Pair p takes columns 2p and 2p + 1: pair 1 puts the caption in column 2
    // and the box in column 3. A span of 2 covers 2 * 2 - 1 = 3 columns, so perStrasse runs from
    // column 1 to column 3, across the caption column of the second pair.
    const auto place = [&](TextBox* box, int row, int pair, int span = 1) {
        const int line = int(m_textBoxes.indexOf(box)) + 1;
        auto* label = new QLabel(layout.fields.at(line - 1).label, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box->editor());
        grid->addWidget(label, row, pair * 2);
        grid->addWidget(box, row, pair * 2 + 1, 1, span * 2 - 1);
    };
    place(perAnrede, 0, 0);
    place(perVorname, 1, 0);
    place(perNachname, 1, 1);
    place(perStrasse, 2, 0, 2);
    place(perPLZ, 3, 0);
    place(perWohnort, 3, 1);
    place(perTelefon, 4, 0);
    place(perFax, 4, 1);
    place(perMobil, 4, 2);
    place(perEmail, 5, 0);
    place(perSeit, 5, 1);
    place(perArt, 5, 2);
    place(perGeburtstag, 6, 0);
    place(perMedikament, 6, 1);
    place(perDosierung, 6, 2);
    for (TextBox* date : {perSeit, perGeburtstag}) {
        date->setFormat(2);
        date->setMaxLength(10);
    }

    // Columns 4 and 5 are the third pair of the grid. Only rows 0 to 3 are free there; a button in
    // row 4 would lie over perMobil.
    const auto button = [&](const QString& text, const char* name, int row) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(twips(2175), twips(375));
        grid->addWidget(b, row, 4, 1, 2);
        return b;
    };
    Command1 = button(QStringLiteral("Mein Hausarzt"), "Command1", 0);
    Command2 = button(QStringLiteral("Im Notfall informieren"), "Command2", 1);
    Command3 = button(QStringLiteral("Aktuelle Laborwerte"), "Command3", 2);
    Command6 = button(QStringLiteral("Weitere Medikamente"), "Command6", 3);
    page->addLayout(grid);

    roLabel1 =
        new SectionBar(QStringLiteral("Bereits vorhandene Begleit- und/oder Folgeerkrankungen"), barFrom, barTo, this);
    roLabel1->setObjectName(QStringLiteral("roLabel1"));
    roLabel1->setFixedHeight(twips(330));
    page->addWidget(roLabel1);

    // Rows 8-10: twelve diseases in four columns of three, an explanation icon after three.
    auto* checks = new QGridLayout;
    checks->setHorizontalSpacing(twips(45));
    checks->setVerticalSpacing(twips(60));
    const auto& diseases = Person::begleiterkrankungen();
    // Four columns of the longer captions need a point less than the boxes to read whole.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() - 1);
    // Both lists get their full size first because they are filled by index. Slots of Image2 that
    // receive no icon stay null, so code that walks the list has to allow for that.
    Begleit_Check.resize(Person::Diseases);
    Image2.resize(4);
    for (int i = 0; i < Person::Diseases; ++i) {
        const Person::Begleiterkrankung& d = diseases.at(i);
        auto* check = new QCheckBox(d.caption, this);
        // The object name has to equal the name of the flag line in the layout, since the check
        // box is found again by it below.
        check->setObjectName(QStringLiteral("Begleit_Check_%1").arg(i));
        if (d.column != 0)
            check->setFont(small);
        if (!d.toolTip.isEmpty())
            check->setToolTip(d.toolTip);
        Begleit_Check[i] = check;
        // Column 0 means no place in the grid. Such a box keeps the normal font and gets no icon;
        // Begleit_Check[12] is put into the row with the free text instead.
        if (d.column == 0)
            continue;
        auto* cell = new QHBoxLayout;
        cell->setSpacing(0);
        cell->addWidget(check);
        // An icon belongs behind the disease that erklaerungNach names for it. Its number is also
        // the index into Image2 and must therefore stay between 0 and 3.
        for (int image : Person::erklaerungen()) {
            if (Person::erklaerungNach(image) != i)
                continue;
            auto* icon = new QToolButton(this);
            icon->setObjectName(QStringLiteral("Image2_%1").arg(image));
            icon->setAutoRaise(true);
            icon->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
            icon->setIconSize(QSize(twips(210), twips(210)));
            icon->setFixedSize(twips(270), twips(270));
            icon->setToolTip(QStringLiteral("Erklärung"));
            icon->setCursor(Qt::PointingHandCursor);
            icon->setFocusPolicy(Qt::NoFocus);
            // The number is captured by value, as the loop variable is gone by the time the icon
            // is clicked.
            connect(icon, &QToolButton::clicked, this, [this, image] { Image2_Click(image); });
            Image2[image] = icon;
            cell->addWidget(icon);
        }
        // The disease table counts rows and columns from 1, the grid from 0: row 3, column 1 goes
        // to cell (2, 0).
        checks->addLayout(cell, d.row - 1, d.column - 1, Qt::AlignLeft);
    }
    checks->setColumnStretch(4, 1); // the columns keep their captions' widths
    page->addLayout(checks);

    // Row 11: "Sonstiges:" and its free text; row 12: "&Speichern".
    auto* other = new QHBoxLayout;
    other->setSpacing(twips(120));
    other->addWidget(Begleit_Check[12]);
    perSonstiges = new TextBox(this);
    perSonstiges->setObjectName(QStringLiteral("perSonstiges"));
    perSonstiges->setFont(bold);
    other->addWidget(perSonstiges, 1);
    page->addLayout(other);

    page->addStretch(1);
    auto* last = new QHBoxLayout;
    last->addStretch(1);
    Command4 = new QPushButton(QStringLiteral("&Speichern"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setFont(bold);
    Command4->setMinimumSize(twips(2175), twips(495));
    last->addWidget(Command4);
    page->addLayout(last);
    // The result can be dropped here, because Person_speichern has already told the user about a
    // failure.
    connect(Command4, &QPushButton::clicked, this, [this] { Person_speichern(); });
    connect(Command1, &QPushButton::clicked, this, &PersonPage::doctorRequested);
    connect(Command2, &QPushButton::clicked, this, &PersonPage::emergencyContactRequested);
    connect(Command3, &QPushButton::clicked, this, &PersonPage::labValuesRequested);
    connect(Command6, &QPushButton::clicked, this, &PersonPage::medicationRequested);

    // Tab order: the boxes row by row, the diseases, the free text, then the buttons.
    QList<QWidget*> chain;
    for (TextBox* b : {perAnrede, perVorname, perNachname, perStrasse, perPLZ, perWohnort, perTelefon, perFax, perMobil,
                       perEmail, perSeit, perArt, perGeburtstag, perMedikament, perDosierung})
        chain << b->editor();
    for (const auto& column : {QList<int>{0, 1, 2}, QList<int>{3, 4, 5}, QList<int>{6, 7, 8}, QList<int>{9, 10, 11}})
        for (int i : column)
            chain << Begleit_Check[i];
    chain << Begleit_Check[12] << perSonstiges->editor() << Command4 << Command1 << Command2 << Command3 << Command6;
    // Each call puts the second widget directly behind the first, so the pairs must be set from
    // front to back. The chain holds the inner editors of the text boxes, the same widgets the
    // captions have as buddies.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));

    // The file's lines are the controls of the layout's names, a check box for a flag line.
    for (const LineFile::Field& f : layout.fields) {
        QWidget* w = f.flag ? static_cast<QWidget*>(findChild<QCheckBox*>(f.name)) : findChild<TextBox*>(f.name);
        Q_ASSERT(w);
        m_fields << w;
        if (auto* box = qobject_cast<TextBox*>(w))
            connect(box, &TextBox::TextChanged, this, &PersonPage::pushDraft);
        else
            connect(static_cast<QCheckBox*>(w), &QCheckBox::toggled, this, &PersonPage::pushDraft);
    }
    // No control has signalled a change yet, so the draft is brought into step with the new
    // controls once by hand.
    pushDraft();
    connect(&m_records, &RecordSet::reloaded, this, &PersonPage::showPerson);
}

// Reads all controls again, not just the changed one, and replaces the draft as a whole. The
// signals' arguments are not needed, and Qt lets a slot take fewer than the signal sends.
void PersonPage::pushDraft()
{
    m_records.setPersonDraft(LineFileDialog::fieldValues(m_fields));
}

void PersonPage::setPickLists()
{
    for (const Person::Floskel& f : Person::floskeln()) {
        // The name in f.box must be that of a text box built by the constructor, as the result is
        // used directly.
        auto* box = findChild<TextBox*>(f.box);
        box->setFloskelTitel(f.titel);
        box->setFloskelDatei(AppPaths::floskelFile(f.datei));
    }
}

void PersonPage::Person_laden()
{
    // The record set is loaded first, because showPerson takes both the values and the problem
    // from there and reads no file itself.
    m_records.load(RecordSet::Person);
    showPerson();
}

void PersonPage::showPerson()
{
    // While the controls are filled one by one, a change signal can push a draft of old and new
    // values mixed; the push after the fill settles it.
    LineFileDialog::setFieldValues(m_fields, m_records.values(RecordSet::Person));
    // The draft is what the boxes show, not what the file held.
    pushDraft();
    // Reported last, so the tab is already filled when the message appears.
    if (const std::optional<AppError>& problem = m_records.problem(RecordSet::Person))
        Fehler_anzeigen(*problem, window());
}

bool PersonPage::Person_speichern()
{
    // The values are read once and used for both the check and the save, so exactly what was
    // checked is written.
    const QStringList shown = LineFileDialog::fieldValues(m_fields);
    const QString problem = LineFile::invalidFieldMessage(Person::layout(), shown);
    if (!problem.isEmpty()) {
        Dialogs::instance().message(window(), Dialogs::Warning, QStringLiteral("Fehler!"), problem, Dialogs::Ok);
        return false;
    }
    return guarded(
        [&] {
            // savePerson takes no values, so they have to be in the draft before it is called.
            // Whatever either call throws is left to guarded, whose result becomes the return
            // value.
            m_records.setPersonDraft(shown);
            m_records.savePerson();
        },
        ReportKind::Box, window());
}

void PersonPage::Image2_Click(int index)
{
    const QString text = Person::erklaerungText(index);
    // A number without an explanation opens no message box at all.
    if (text.isEmpty())
        return;
    Dialogs::instance().message(window(), Dialogs::Information, Person::erklaerungTitel(), text, Dialogs::Ok);
}
