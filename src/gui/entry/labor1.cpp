#include "gui/entry/labor1.h"

#include "base/core/GridModel.h"
#include "base/core/LineFile.h"
#include "base/core/RecordSet.h"
#include "base/entry/Laborzeile.h"
#include "gui/widgets/Artwork.h"
#include "gui/widgets/TextBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Client area: the outer 8505 x 8010 less the tool window's border and caption.
constexpr int kClientWidth = 8415;
constexpr int kClientHeight = 7995;
constexpr int kBannerHeight = 1095; // body coordinates start below the banner
// Our bold captions run wider than the design's, so the boxes move right into the spare room
// at the right edge, and the three-line hint gets a taller banner.
constexpr int kShift = 360;
constexpr int kExtraBanner = 195;
constexpr int kBoxHeight = 285;

constexpr quint32 kText = 0xC00000;      // RGB(0,0,192)
constexpr quint32 kFocusBack = 0x80FFFF; // RGB(255,255,128)

QRect bodyRect(int x, int y, int w, int h)
{
    return QRect(twips(x + kShift), twips(y - kBannerHeight), twips(w), twips(h));
}

const RowDialog::Layout kLabor{Laborzeile::FieldCount, &Laborzeile::boxText,
                               [](const QString& text, int field) {
                                   return Laborzeile::toField(
                                       field == Laborzeile::NoteField ? Laborzeile::noteToField(text) : text, field);
                               },
                               &Laborzeile::join};

} // namespace

labor1::labor1(GridModel* table, const RecordSet& records, QWidget* parent)
    : RowDialog(table, kLabor, parent), m_records(records)
{
    setObjectName(QStringLiteral("labor1"));
    setWindowTitle(QStringLiteral("Laborwerte"));
    setBanner(QIcon(), QStringLiteral("Ihre Laborwerte"),
              QStringLiteral("Geben Sie hier Ihre Laborwerte ein. In der Regel werden diese Werte alle 3 Monate "
                             "von Ihrem Arzt genommen. Lassen Sie sich die Werte aushändigen und tragen Sie diese "
                             "hier ein."));
    setFixedSizeTwips(kClientWidth, kClientHeight + kExtraBanner);
    banner()->setFixedHeight(twips(kBannerHeight + kExtraBanner));
    buildBody();
    buildFooter();
    Datumsformat_setzen();
    setMode(false);
}

void labor1::buildBody()
{
    QWidget* b = body();
    QFont bold = font();
    bold.setBold(true);
    const QString refused = Laborzeile::refusedCharacters();

    struct Spec {
        TextBox** member;
        const char* label;
        int x, y, w;
    };
    // Field order: the order of the row's cells.
    const Spec specs[] = {
        {&labor_Datum, "Datum:", 1320, 1440, 1935},
        {&labor_Arzt, "Arzt:", 1320, 1920, 3735},
        {&labor_Gewicht, "Gewicht:", 1320, 2760, 735},
        {&labor_Groesse, "Größe:", 3960, 2760, 975},
        {&labor_SYS, "Systole:", 1320, 3600, 1215},
        {&labor_DIA, "Diastole:", 4080, 3600, 1215},
        {&labor_Puls, "Puls:", 6720, 3600, 1215},
        {&labor_Cholesterin, "Cholesterin:", 1320, 4440, 1215},
        {&labor_HDL, "HDL:", 4080, 4440, 1215},
        {&labor_LDL, "LDL:", 6720, 4440, 1215},
        {&labor_Tryglyceride, "Tryglyceride:", 1320, 4920, 1215},
        {&labor_Kreatinin, "Kreatinin:", 4080, 4920, 1215},
        {&labor_HbA1c, "HbA1c:", 6720, 4920, 1215},
        {&labor_Sonstiges, "Sonstiges:", 1320, 6000, 6615},
        {&labor_BZnuechtern, "BZ nüchtern:", 1320, 5400, 1215},
    };
    QList<TextBox*> boxes;
    for (int i = 0; i < Laborzeile::FieldCount; ++i) {
        const Spec& s = specs[i];
        const bool note = i + 1 == Laborzeile::NoteField;
        auto* box = new TextBox(b);
        box->setObjectName(Laborzeile::boxName(i + 1));
        if (note)
            box->setMultiLine(true);
        box->setGeometry(bodyRect(s.x, s.y, s.w, note ? 885 : kBoxHeight));
        box->setFont(bold);
        box->setDisplayColor(kText);
        box->setForeColorFocus(kText);
        box->setBackColorFocus(kFocusBack);
        box->setRefusedCharacters(refused);
        // Every box but the date, the doctor and the note holds a number: "." typed becomes ",".
        box->setDecimalComma(i + 1 != 1 && i + 1 != 2 && !note);
        *s.member = box;
        boxes << box;

        auto* label = new QLabel(QString::fromUtf8(s.label), b);
        label->setFont(bold);
        label->setAlignment(Qt::AlignRight | (note ? Qt::AlignTop : Qt::AlignVCenter));
        // Each label ends just before its box; the first column's labels start at the edge.
        const int labelLeft = s.x == 1320 ? 60 - kShift : s.x - 1380;
        label->setGeometry(bodyRect(labelLeft, s.y + (note ? 30 : 0), s.x - 90 - labelLeft, kBoxHeight));
        label->setBuddy(box->editor());
    }
    labor_Datum->setFormat(2);
    labor_Datum->setMaxLength(10);
    labor_Gewicht->setAlignment(1);
    labor_Groesse->setAlignment(1);

    const auto unit = [&](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, b);
        l->setGeometry(bodyRect(x, y, w, kBoxHeight));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    unit(QStringLiteral("kg"), 2115, 2760, 400);
    unit(QStringLiteral("cm"), 4995, 2760, 400);
    QLabel* bz = unit(QStringLiteral("BZ = Blutzucker"), 2655, 5400, 2400);
    bz->setFont(bold);
    QPalette grey = bz->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    bz->setPalette(grey);

    Command4 = new QPushButton(QStringLiteral("Mein &Hausarzt"), b);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setGeometry(bodyRect(5175, 1875, 1815, 375));
    Command4->setIcon(Artwork::doctor());
    Command4->setToolTip(QStringLiteral("Klicken Sie hier um Ihren Hausarzt in das Feld einzutragen."));
    Command4->setAutoDefault(false);
    connect(Command4, &QPushButton::clicked, this, &labor1::Hausarzt_uebernehmen);
    setBoxes(boxes);

    // Raised lines across the whole width under the doctor's, the weight's and the pulse row.
    for (int y : {2430, 3270, 4110}) {
        auto* line = new QFrame(b);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Raised);
        line->setGeometry(0, twips(y - kBannerHeight), twips(kClientWidth), 2);
    }
}

void labor1::buildFooter()
{
    buildButtons(kClientWidth - 240 - 2055);
    connect(Command1, &QPushButton::clicked, this, &labor1::Labor_eintragen);
    connect(Command3, &QPushButton::clicked, this, &labor1::Labor_editieren);

    // Screen order: date, doctor and its button, then row by row, the note last.
    QList<QWidget*> chain{labor_Datum->editor(), labor_Arzt->editor(), Command4};
    for (TextBox* b : {labor_Gewicht, labor_Groesse, labor_SYS, labor_DIA, labor_Puls, labor_Cholesterin, labor_HDL,
                       labor_LDL, labor_Tryglyceride, labor_Kreatinin, labor_HbA1c, labor_BZnuechtern, labor_Sonstiges})
        chain << b->editor();
    chain << Command3 << Command1 << Command2;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void labor1::Labor_eintragen()
{
    addRow();
}

void labor1::Labor_editieren()
{
    editRow();
}

void labor1::Hausarzt_uebernehmen()
{
    // The doctor's record may hold ";" or TAB, which a cell of the lab table cannot.
    labor_Arzt->setText(LineFile::oneCell(m_records.hausarzt().name()));
}
