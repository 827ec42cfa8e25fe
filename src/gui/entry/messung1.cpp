/*
 * Builds the dialog for one day's measurements: section bars, five rows of boxes, a weight box and
 * a note, placed by coordinates in twips. The constructor makes the body first, then the buttons
 * and the tab order, then applies the date format, the pick lists and the names from the settings.
 * setBoxes() gives the boxes their field numbers, and the tab order, the glucose colouring and
 * kTag rely on that numbering. Table rows are read, converted and joined through kTag by
 * Messzeile, while RowDialog does the adding and editing.
 */
#include "gui/entry/messung1.h"

#include "base/core/Settings.h"
#include "gui/widgets/Fehler.h"
#include "base/core/GridModel.h"
#include "gui/widgets/TextBox.h"
#include "base/util/AppPaths.h"
#include "gui/widgets/Artwork.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Draw.h"
#include "base/entry/Messzeile.h"

#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Client area: the outer 10155 x 8490 less the tool window's border and caption.
constexpr int kClientWidth = 10065;
constexpr int kClientHeight = 8475;
constexpr int kBannerHeight = 1095; // body coordinates start below the banner

// These colours hold red in the lowest byte and blue in the highest, the reverse of the usual
// RRGGBB notation: 0x404080 has red 0x80 = 128, green 64 and blue 64.
constexpr quint32 kBlue = 0xFF0000;      // RGB(0,0,255)
constexpr quint32 kDateText = 0x404080;  // RGB(128,64,64)
constexpr quint32 kNoteText = 0x404040;  // RGB(64,64,64)
constexpr quint32 kFocusBack = 0x80FFFF; // RGB(255,255,128)
// A style sheet border makes the style ignore the palette's base colour, so the focused
// background goes into the sheet as well.
const char* const kBoxBorder = "QLineEdit { border: 1px solid rgb(127,157,185); padding: 0px; }"
                               "QLineEdit:focus { background-color: rgb(255,255,128); }";

// Rows are 480 apart and a box is 285 high, which leaves a gap of 195. The rule drawn 97 above the
// next row, at 3720 - 97 = 3623 for row 2, falls in the middle of that gap.
constexpr int kRowY[5] = {3240, 3720, 4200, 4680, 5160};
constexpr int kHeadY = 2835;
constexpr int kBoxHeight = 285;
constexpr int kRowLabelWidth = 1500 - 30;
// Centres the taller label on its box: (465 - 285) / 2 = 90. The label of row 1 runs from 3150 to
// 3615, and that of row 2 starts at 3630, so neighbours do not overlap.
constexpr int kRowLabelRise = 90;
constexpr int kRowLabelHeight = 465; // just under the 480 between rows
constexpr qreal kSmallestCaption = 6.0;
// The insulin boxes reach close to the bread units, beside their pick-list button, so that a
// name like "Actrapid" reads whole.
constexpr int kInsulinWidth = 7830 - 6840;

// The layout figures count y from above the banner, while the body widget starts below it. The
// date box at y = 1700 therefore lands 1700 - 1095 = 605 twips down in the body.
QRect bodyRect(int x, int y, int w, int h)
{
    return QRect(twips(x), twips(y - kBannerHeight), twips(w), twips(h));
}

// A name that does not fit its two lines in bold (a long single word) gets a smaller font,
// down to a still readable size; the tooltip always has it whole.
void setRowCaption(QLabel* label, const QString& name)
{
    label->setText(name);
    label->setToolTip(name);
    // The room and the starting font come from the label itself, so its final geometry and bold
    // font must be set before this call, as buildBody() does.
    const QRect room = label->contentsRect();
    QFont f = label->font();
    const qreal design = f.pointSizeF();
    // Goes down in half points and stops at the first size that fits. If none does, the last size
    // tried stays: from 8.25 that is 6.25, since 5.75 is below the limit. Word wrap does not split
    // a long single word, so such a name shows up as too wide rather than too high.
    for (qreal size = design; size >= kSmallestCaption; size -= 0.5) {
        f.setPointSizeF(size);
        const QRect needs = QFontMetrics(f).boundingRect(room, Qt::AlignRight | Qt::TextWordWrap, name);
        if (needs.width() <= room.width() && needs.height() <= room.height())
            break;
    }
    label->setFont(f);
}

} // namespace

namespace DayDialog {

// A click counts when the left button is let go over the picture, so moving off it before letting
// go cancels the click.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

} // namespace DayDialog

using DayDialog::ClickLabel;

namespace {

// What the general row editor needs to know of a day: the number of fields, how a table cell
// becomes box text, how box text becomes a field again, and how the fields are joined into a row.
const RowDialog::Layout kTag{
    Messzeile::FieldCount,
    [](const GridModel& table, int row, int field) { return Messzeile::boxText(table, row, field); },
    [](const QString& text, int field) {
        // Only the note passes through noteToField() first. Field numbers start at 1, so the
        // second argument is true for the highest one, FieldCount, and false for the others.
        return Messzeile::toField(field == Messzeile::NoteField ? Messzeile::noteToField(text) : text,
                                  field == Messzeile::FieldCount);
    },
    &Messzeile::join};

} // namespace

// The settings are kept by reference and read again whenever boxes or rows are coloured, so they
// must outlive the dialog.
messung1::messung1(GridModel* table, const Settings& settings, QWidget* parent)
    : RowDialog(table, kTag, parent), m_settings(settings)
{
    setObjectName(QStringLiteral("messung1"));
    setWindowTitle(QStringLiteral("Blutzuckermessung"));
    setBanner(QIcon(), QStringLiteral("Ihre Messergebnisse für einen Tag"),
              QStringLiteral("Geben Sie hier Ihre Blutzuckermessungen sowie evtl. Blutdruckmessungen für jeweils "
                             "einen Tag ein. Unter \"Sonstiges / Bemerkung\" können Sie eine Notiz verfassen."));
    setFixedSizeTwips(kClientWidth, kClientHeight);

    // The body has to come first: buildFooter() looks the boxes up by the field numbers that
    // setBoxes() hands out at the end of buildBody().
    buildBody();
    buildFooter();

    // The date format and the insulin pick lists, as the window loads.
    Datumsformat_setzen();
    const QString pickList = AppPaths::floskelFile(QStringLiteral("insulintherapie.dat"));
    for (TextBox* b : {mess_IT1, mess_IT2, mess_IT3, mess_IT4, mess_IT5}) {
        b->setFloskelTitel(QStringLiteral("Insulin"));
        b->setFloskelDatei(pickList);
    }
    // The labels from the top row to the bottom one; the digits in their names do not follow that
    // order. The loop takes names by the same index, so timeNames() must give at least five.
    const QList<QLabel*> rowLabels{Label2_1, Label2_6, Label2_2, Label2_7, Label2_3};
    const QStringList names = m_settings.timeNames();
    for (int k = 0; k < 5; ++k)
        setRowCaption(rowLabels[k], names.at(k));

    // The callers show exactly one confirm button; add mode until they say otherwise.
    setMode(false);
}

messung1::~messung1()
{
    // Closing an open dialog moves the focus once more; no colouring once the boxes are going.
    for (int field = 1; field <= Messzeile::FieldCount; ++field)
        disconnect(box(field), nullptr, this, nullptr);
}

void messung1::buildBody()
{
    QWidget* b = body();
    const int width = twips(kClientWidth);
    const QColor barFrom(129, 169, 226);
    const QColor barTo(221, 236, 254);

    const auto bar = [&](const char* name, const QString& text, int y) {
        auto* g = new SectionBar(text, barFrom, barTo, b);
        g->setObjectName(QLatin1String(name));
        g->setGeometry(0, twips(y - kBannerHeight), width, twips(330));
        return g;
    };
    roLabel4 = bar("roLabel4", QStringLiteral("Datum"), 1200);
    roLabel1 = bar("roLabel1", QStringLiteral("Ihre Tageswerte"), 2280);
    roLabel2 = bar("roLabel2", QStringLiteral("Sonstiges / Bemerkung"), 5880);

    const QString refused = Messzeile::refusedCharacters();
    const auto makeBox = [&](const QString& name, int x, int y, int w, int h) {
        auto* box = new TextBox(b);
        box->setObjectName(name);
        box->setGeometry(bodyRect(x, y, w, h));
        box->setRefusedCharacters(refused);
        box->setBackColorFocus(kFocusBack);
        return box;
    };
    // For boxes that hold figures. Resting text and focused text start in the same blue;
    // Werte_einfaerben() later changes only the resting colour, so a marked glucose value turns
    // blue again while it is being edited.
    const auto numberBox = [&](const QString& name, int x, int y, int w) {
        TextBox* box = makeBox(name, x, y, w, kBoxHeight);
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        box->setAlignment(2);
        box->setDisplayColor(kBlue);
        box->setForeColorFocus(kBlue);
        box->lineEdit()->setStyleSheet(QLatin1String(kBoxBorder));
        box->setDecimalComma(true); // "112.5" typed the English way is stored the German way
        return box;
    };

    // Date.
    mess_Datum = makeBox(QStringLiteral("mess_Datum"), 3450, 1700, 3255, 405);
    QFont dateFont = mess_Datum->font();
    dateFont.setPointSizeF(13.5);
    dateFont.setBold(true);
    mess_Datum->setFont(dateFont);
    mess_Datum->setFormat(2);
    mess_Datum->setMaxLength(10);
    mess_Datum->setAlignment(2);
    mess_Datum->setDisplayColor(kDateText);
    mess_Datum->setForeColorFocus(kBlue);
    mess_Datum->lineEdit()->setStyleSheet(QLatin1String(kBoxBorder));
    mess_Datum->setText(QStringLiteral("25.11.2012"));

    // Heads of the day table.
    QFont boldFont = font();
    boldFont.setBold(true);
    const auto label = [&](const QString& text, int x, int y, int w, Qt::Alignment align, const QString& name = {}) {
        auto* l = new QLabel(text, b);
        if (!name.isEmpty())
            l->setObjectName(name);
        l->setGeometry(bodyRect(x, y, w, kBoxHeight));
        l->setAlignment(align | Qt::AlignVCenter);
        return l;
    };
    const auto head = [&](const QString& text, int x, int w) {
        QLabel* l = label(text, x, kHeadY, w, Qt::AlignHCenter);
        l->setFont(boldFont);
        return l;
    };
    head(QStringLiteral("Blutzucker"), 1560, 1335);
    // The widths of the heads with an explanation icon are written as a difference, so that each
    // ends where its icon begins: 3120 + 1320 = 4440 is the x of Image2. Moving an icon means
    // changing its head too.
    head(QStringLiteral("Blutdruck"), 3120, 4440 - 3120);
    head(QStringLiteral("Puls"), 5040, 615);
    head(QStringLiteral("IE"), 6000, 6470 - 6000);
    head(QStringLiteral("Insulin"), 6840, kInsulinWidth);
    head(QStringLiteral("BE"), 7920, 8390 - 7920);
    head(QStringLiteral("Gewicht"), 8640, 840); // wider than its box, centred over it

    // Thin rules under the heads and between the rows.
    const auto rule = [&](int y) {
        auto* line = new QFrame(b);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        QPalette pal = line->palette();
        pal.setColor(QPalette::WindowText, QColor(190, 200, 215));
        line->setPalette(pal);
        line->setGeometry(twips(120), twips(y - kBannerHeight), width - 2 * twips(120), 1);
    };
    // The heads end at 2835 + 285 = 3120, so this rule at 3180 lies halfway between them and the
    // first row at 3240.
    rule(kRowY[0] - 60);
    for (int k = 1; k < 5; ++k)
        rule(kRowY[k] - 97);

    // Explanation icons.
    const QPixmap icon = Artwork::explanation(twips(240));
    // The number selects the case in erklaerungTitel() and erklaerungText(). The click handler
    // takes it by copy, because the parameter is gone by the time someone clicks.
    const auto image = [&](const char* name, int x, int number) {
        auto* l = new ClickLabel(b);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(bodyRect(x, 2842, 240, 240));
        l->setPixmap(icon);
        l->setToolTip(QStringLiteral("Erklärung"));
        l->setCursor(Qt::WhatsThisCursor);
        connect(l, &ClickLabel::clicked, this, [this, number] { erklaerung(number); });
        return l;
    };
    Image2 = image("Image2", 4440, 2);
    Image3 = image("Image3", 6470, 3);
    Image4 = image("Image4", 8390, 4);

    // The five rows.
    static const char* const rowLabelNames[5] = {"Label2_1", "Label2_6", "Label2_2", "Label2_7", "Label2_3"};
    // These captions only stand until the constructor puts the names from the settings in their
    // place.
    static const char* const designCaptions[5] = {"Morgens:", "Vormittags:", "Mittags:", "Nachmittags:", "Abends:"};
    // The widgets are collected by column first, because the field numbering below needs whole
    // columns; the named members are filled from these arrays afterwards.
    QLabel* rowLabels[5];
    TextBox* glucose[5];
    TextBox* sys[5];
    TextBox* dia[5];
    TextBox* puls[5];
    TextBox* ie[5];
    TextBox* it[5];
    TextBox* be[5];
    static const char* const glucoseNames[5] = {"mess_Morgens", "mess_Vormittags", "mess_Mittags", "mess_Nachmittags",
                                                "mess_Abends"};
    for (int k = 0; k < 5; ++k) {
        const int y = kRowY[k];
        const int n = k + 1;
        // The measuring-time names are the user's: two lines of room beside the row, up to the
        // glucose box, and the full height between the rules.
        rowLabels[k] = label(QLatin1String(designCaptions[k]), 30, y, kRowLabelWidth, Qt::AlignRight,
                             QLatin1String(rowLabelNames[k]));
        // Replaces the box-high geometry that label() has just set, so that a wrapped name has
        // room for its second line.
        rowLabels[k]->setGeometry(bodyRect(30, y - kRowLabelRise, kRowLabelWidth, kRowLabelHeight));
        rowLabels[k]->setWordWrap(true);
        rowLabels[k]->setFont(boldFont);
        glucose[k] = numberBox(QLatin1String(glucoseNames[k]), 1560, y, 1335);
        sys[k] = numberBox(QStringLiteral("messBlut%1_sys").arg(n), 3120, y, 615);
        label(QStringLiteral("/"), 3840, y, 4080 - 3840, Qt::AlignHCenter);
        dia[k] = numberBox(QStringLiteral("messBlut%1_dia").arg(n), 4080, y, 615);
        puls[k] = numberBox(QStringLiteral("messPuls%1").arg(n), 5040, y, 615);
        ie[k] = numberBox(QStringLiteral("messIE%1").arg(n), 6000, y, 615);
        // Insulin is a name, not a figure, so this box comes from makeBox() and gets neither the
        // decimal comma nor the bold blue text.
        it[k] = makeBox(QStringLiteral("mess_IT%1").arg(n), 6840, y, kInsulinWidth, kBoxHeight);
        it[k]->setAlignment(0);
        it[k]->lineEdit()->setStyleSheet(QLatin1String(kBoxBorder));
        it[k]->button()->setFixedSize(twips(240), twips(kBoxHeight)); // leaves room for the text
        be[k] = numberBox(QStringLiteral("messBE%1").arg(n), 7920, y, 615);
    }
    Label2_1 = rowLabels[0];
    Label2_6 = rowLabels[1];
    Label2_2 = rowLabels[2];
    Label2_7 = rowLabels[3];
    Label2_3 = rowLabels[4];

    // There is one weight per day, so the box stands beside the first row only.
    mess_Gewicht = numberBox(QStringLiteral("mess_Gewicht"), 8760, kRowY[0], 615);
    label(QStringLiteral("in kg"), 9600, kRowY[0], kClientWidth - 9600, Qt::AlignLeft);

    // The note.
    mess_Sonstiges = makeBox(QStringLiteral("mess_Sonstiges"), 120, 6360, 9855, 1125);
    mess_Sonstiges->setMultiLine(true);
    mess_Sonstiges->textEdit()->setFrameShape(QFrame::NoFrame);
    mess_Sonstiges->setDisplayColor(kNoteText);

    mess_Morgens = glucose[0];
    mess_Vormittags = glucose[1];
    mess_Mittags = glucose[2];
    mess_Nachmittags = glucose[3];
    mess_Abends = glucose[4];
    messBlut1_sys = sys[0];
    messBlut1_dia = dia[0];
    messPuls1 = puls[0];
    messBlut2_sys = sys[1];
    messBlut2_dia = dia[1];
    messPuls2 = puls[1];
    messBlut3_sys = sys[2];
    messBlut3_dia = dia[2];
    messPuls3 = puls[2];
    messBlut4_sys = sys[3];
    messBlut4_dia = dia[3];
    messPuls4 = puls[3];
    messBlut5_sys = sys[4];
    messBlut5_dia = dia[4];
    messPuls5 = puls[4];
    messIE1 = ie[0];
    messIE2 = ie[1];
    messIE3 = ie[2];
    messIE4 = ie[3];
    messIE5 = ie[4];
    mess_IT1 = it[0];
    mess_IT2 = it[1];
    mess_IT3 = it[2];
    mess_IT4 = it[3];
    mess_IT5 = it[4];
    messBE1 = be[0];
    messBE2 = be[1];
    messBE3 = be[2];
    messBE4 = be[3];
    messBE5 = be[4];

    // The order in this list is the field number, counted from 1: the date is 1, the glucose boxes
    // 2 to 6, the weight 7 and the note 8. It must match the fields of Messzeile, and the formulas
    // in buildFooter() and glucoseBox() depend on it.
    QList<TextBox*> boxes{mess_Datum,       mess_Morgens, mess_Vormittags, mess_Mittags,
                          mess_Nachmittags, mess_Abends,  mess_Gewicht,    mess_Sonstiges};
    // Systolic, diastolic and pulse alternate row by row, so they take 9 to 23, with row 2
    // starting at 9 + 3 = 12.
    for (int k = 0; k < 5; ++k)
        boxes << sys[k] << dia[k] << puls[k];
    // These go column by column instead: IE takes 24 to 28, insulin 29 to 33 and BE 34 to 38.
    for (TextBox* const* column : {ie, it, be})
        for (int k = 0; k < 5; ++k)
            boxes << column[k];
    setBoxes(boxes);

    // Leaving any one glucose box recolours all five.
    for (TextBox* g : glucose)
        connect(g, &TextBox::LostFocus, this, &messung1::Werte_einfaerben);
}

void messung1::buildFooter()
{
    // Must stay first, since the lines below connect Command1 and Command3 and put the three
    // buttons into the tab order.
    buildButtons(7920);
    connect(Command1, &QPushButton::clicked, this, &messung1::Messung_eintragen);
    connect(Command3, &QPushButton::clicked, this, &messung1::Messung_editieren);

    // Date, then row by row, the weight after row 1, then the note and the buttons.
    QList<QWidget*> chain{mess_Datum->editor()};
    for (int k = 1; k <= 5; ++k) {
        // Turns field numbers back into the order on screen. For k = 2 the boxes are 3 (glucose),
        // 12, 13 and 14 (pressure and pulse), 25 (IE), 30 (insulin) and 35 (BE).
        chain << glucoseBox(k)->editor() << box(9 + 3 * (k - 1))->editor() << box(10 + 3 * (k - 1))->editor()
              << box(11 + 3 * (k - 1))->editor() << box(23 + k)->editor() << box(28 + k)->editor()
              << box(33 + k)->editor();
        if (k == 1)
            chain << mess_Gewicht->editor();
    }
    chain << mess_Sonstiges->editor() << Command3 << Command1 << Command2;
    // setTabOrder() links two widgets at a time, so the chain is walked in overlapping pairs from
    // front to back.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

TextBox* messung1::glucoseBox(int k) const
{
    // Field 1 is the date, so k from 1 to 5 gives fields 2 to 6, mess_Morgens to mess_Abends.
    return box(1 + k);
}

void messung1::rowWritten(int row)
{
    // Takes limits and colours fresh from the settings, so a row follows the values in force when
    // it is written.
    Messungen::colourRow(*table(), row, m_settings.limits(), m_settings.grenzwertfarben());
}

void messung1::Messung_eintragen()
{
    addRow();
}

void messung1::Messung_editieren()
{
    editRow();
}

Messungen::Grenzwertfarben messung1::grenzwertfarben() const
{
    return m_settings.grenzwertfarben();
}

void messung1::Werte_einfaerben()
{
    try {
        // Reading the settings is inside the try block as well: if it throws, the boxes simply
        // keep the colours they had.
        const Messungen::Limits limits = m_settings.limits();
        const Messungen::Grenzwertfarben colours = m_settings.grenzwertfarben();
        for (int k = 1; k <= 5; ++k) {
            TextBox* g = glucoseBox(k);
            const auto colour = GlucoseRules::farbe(
                GlucoseRules::einstufen(g->Text(), limits, GlucoseRules::Grenzen::Einschliesslich), colours);
            // A box without a mark shows its own blue again, not a colour left from before.
            g->setDisplayColor(colour.value_or(kBlue));
        }
    } catch (...) {
        // Colouring is a hint only; nothing to report.
    }
}

// Takes the number of an Image member; a number without an explanation gives an empty title, just
// as erklaerungText() gives an empty text.
QString messung1::erklaerungTitel(int image)
{
    switch (image) {
    case 2:
        return QStringLiteral("Info zu den Messfeldern: Blutdruck");
    case 3:
        return QStringLiteral("Info zu den Messfeldern: IE");
    case 4:
        return QStringLiteral("Info zu den Messfeldern: BE");
    default:
        return QString();
    }
}

QString messung1::erklaerungText(int image)
{
    QStringList lines;
    switch (image) {
    case 2:
        lines = {QStringLiteral("Der Blutdruck enthält zwei Werte. Einmal den systolischen und einmal"),
                 QStringLiteral("den diastolischen Wert."),
                 QString(),
                 QStringLiteral("Systole = zusammenziehen des Herzens"),
                 QStringLiteral("Diastole = ausdehnen der Herzkammer"),
                 QString(),
                 QStringLiteral("Bitte geben Sie in das erste Feld den systolischen und in das zweite"),
                 QStringLiteral("Feld den diastolischen Wert ein."),
                 QString(),
                 QStringLiteral("Beispiel: 140 / 80  = Systole (SYS) / Diastole (DIA)"),
                 QString(),
                 QStringLiteral("Der Puls wird meist als dritte Messung ermittelt, diesen tragen Sie bitte"),
                 QStringLiteral("in das entsprechende Feld ein.")};
        break;
    case 3:
        lines = {QStringLiteral("IE bedeutet Insulineinheit.")};
        break;
    case 4:
        lines = {QStringLiteral("BE bedeutet Broteinheit."), QString(),
                 QStringLiteral("Heute spricht man auch von der KE (Kalorieneinheit).")};
        break;
    default:
        break;
    }
    // The breaks go between the entries only, so an empty entry becomes a blank line, and an empty
    // list gives an empty string.
    return lines.join(QLatin1Char('\n'));
}

void messung1::erklaerung(int image)
{
    Dialogs::instance().message(this, Dialogs::Information, erklaerungTitel(image), erklaerungText(image), Dialogs::Ok);
}

void messung1::showEvent(QShowEvent* event)
{
    // The base class handles the event first, so that the focus set afterwards is the one that
    // stays. This runs at every showing, so typing starts at the date each time.
    RowDialog::showEvent(event);
    mess_Datum->setFocus(Qt::OtherFocusReason);
}
