/*
 * Builds a modal settings dialog with an accordion on the left and seven stacked pages on the
 * right, and moves 16 settings lines and one mail account between the files and the input fields.
 * The constructor creates the navigation and the pages first, then loads the stored values into
 * them, so loading can rely on the fields being there. An accordion click goes through a table
 * that maps group and item to a page. OK gathers the fields, checks them, writes both files and
 * reloads the shared settings; the dialog closes only if the writing succeeded. The column check
 * box acts on the diary table at once, and rejecting the dialog puts the table back to the mode
 * the settings still hold.
 */
#include "gui/core/einstellungen1.h"

#include "gui/mail/MailAccountForm.h"
#include "base/core/Einstellungen.h"
#include "base/core/Settings.h"
#include "gui/widgets/Fehler.h"
#include "base/core/GlucoseRules.h"
#include "base/core/GridModel.h"
#include "gui/widgets/TextBox.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Draw.h"
#include "base/util/Numbers.h"
#include "base/util/TextFile.h"
#include "gui/widgets/WaitCursor.h"

#include <QCheckBox>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Captions of lines 1 to 16 for the message that names a line that cannot be stored.
const char16_t* const kLineCaptions[16] = {u"1. Messung",
                                           u"2. Messung",
                                           u"3. Messung",
                                           u"4. Messung",
                                           u"5. Messung",
                                           u"Nur drei Spalten anzeigen",
                                           u"Höchster",
                                           u"Niedrigster",
                                           u"Farbe (Höchster)",
                                           u"Farbe (Niedrigster)",
                                           u"Farbe für den Normalwert",
                                           u"Style der Reiter/Tab",
                                           u"Style des Menüs",
                                           u"Style der Iconleiste",
                                           u"Einheit",
                                           u"Automatische Updateprüfung"};

// Layout numbers in this dialog are written in twips; position and size are each converted here,
// so callers pass the raw numbers and must not convert them beforehand.
QRect tw(int x, int y, int w, int h)
{
    return QRect(twips(x), twips(y), twips(w), twips(h));
}

// Takes the font by value, so the widget whose font was passed in keeps its own weight.
QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

// Plain text format keeps characters such as & or < in a caption from being read as markup. Word
// wrap lets the long explanations grow downwards within the fixed page width.
QLabel* textLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The page header: bold Verdana 9, centred, on the blue gradient.
QWidget* headerBar(const QString& text, QWidget* parent)
{
    auto* bar = new SectionBar(text, QColor(129, 169, 226), QColor(221, 237, 254), parent);
    bar->setObjectName(QStringLiteral("header"));
    bar->setContentsMargins(twips(60), twips(30), twips(60), twips(30));
    return bar;
}

TextBox* textBox(const QString& name, QWidget* parent)
{
    auto* box = new TextBox(parent);
    box->setObjectName(name);
    return box;
}

// The title and the file belong together: the file name is bare, such as farben.dat, and is turned
// into a path here.
void setPickList(TextBox* box, const QString& title, const QString& file)
{
    box->setFloskelTitel(title);
    box->setFloskelDatei(AppPaths::floskelFile(file));
}

} // namespace

namespace EinstellungenDialog {

// Reads a stored check box line with three outcomes: 1 gives true, 0 gives false, and anything
// else, such as 2 or a word, gives no value. The caller can then leave the box in its initial
// state instead of taking a damaged line for "off".
std::optional<bool> flag(const QString& line)
{
    const auto value = Numbers::parseWhole(line);
    if (value == 1)
        return true;
    if (value == 0)
        return false;
    return std::nullopt;
}

// Returns the message for the first line that cannot be stored, or an empty string if all of them
// can. Index i is both the position in the settings file and the index into the captions, so the
// two orders must stay the same.
QString unstorableLine(const QStringList& first16)
{
    // Bounded by both limits: a shorter list is checked as far as it goes, and entries past the
    // sixteenth have no caption and are not looked at.
    for (int i = 0; i < 16 && i < first16.size(); ++i) {
        const QString& text = first16.at(i);
        const QString caption = QString::fromUtf16(kLineCaptions[i]);
        // A setting is found again by its line number alone. A line break inside entry 3 would
        // push entries 4 to 16 down by one, and each would be read back as its neighbour.
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
            return QStringLiteral("Das Feld „%1“ enthält einen Zeilenumbruch. "
                                  "Bitte geben Sie den Wert in einer Zeile ein.")
                .arg(caption);
        // A null character as the result means that nothing unstorable was found.
        const QChar bad = TextFile::firstUnstorable(text, QString());
        if (!bad.isNull())
            return QStringLiteral("Das Feld „%1“ enthält ein Zeichen, das nicht gespeichert werden kann. "
                                  "Bitte ersetzen Sie es.")
                .arg(caption);
    }
    return QString();
}

// Treats the settings file and the mail account file as one unit: either both are written or the
// settings file is put back. Throws AppError with the user's message for refused input, and passes
// on whatever a failed read or write throws.
void speichern(const QString& settingsPath, const QStringList& first16, const QString& mailPath,
               const MailAccount& account)
{
    // Everything that could be refused is refused before the first byte is written.
    QString problem = unstorableLine(first16);
    // The mail account is checked only if the settings lines passed, so the user is told of one
    // problem at a time, the settings first.
    if (problem.isEmpty())
        problem = MailAccount::invalidFieldMessage(account);
    // Up to this point no file has been touched, so a refusal needs no undoing.
    if (!problem.isEmpty())
        throw AppError(AppError::InvalidCall, problem);

    // The old settings are kept so that a failing mail write can put them back.
    const bool hadSettings = QFileInfo::exists(settingsPath);
    QByteArray oldSettings;
    if (hadSettings)
        oldSettings = TextFile::readBytes(settingsPath);

    // Stands outside the try block on purpose of order: if this write fails, the mail file has not
    // been touched yet, and the exception goes straight to the caller without the restore below.
    Einstellungen::speichern(settingsPath, first16);
    try {
        Mailkonto_speichern(mailPath, account);
    } catch (...) {
        // Undoes the settings write. A file that existed gets its old bytes back; one that did not
        // exist before is removed, so the next start finds the same state as before. The inner try
        // keeps a failure here from replacing the mail exception.
        try {
            if (hadSettings)
                TextFile::writeAtomic(settingsPath, oldSettings);
            else
                QFile::remove(settingsPath);
        } catch (...) {
            // The mail failure is what the user is told; nothing more can be done here.
        }
        // The inner handler has ended by now, so this rethrows the exception of the mail write and
        // not one from the restore.
        throw;
    }
}

} // namespace EinstellungenDialog

// The dialog keeps a reference to settings, which must outlive it, and a plain pointer to the
// diary's grid, which may be null; the column preview then does nothing. Fields are built before
// they are loaded, and loading may already show a message before the dialog itself is visible.
einstellungen1::einstellungen1(Settings& settings, GridModel* messungen, QWidget* parent)
    : DialogFrame(parent, true, false), m_settings(settings), m_messungen(messungen)
{
    setObjectName(QStringLiteral("einstellungen1"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    // A small title bar with the close box only, and no entry in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setBanner(QIcon(), QStringLiteral("Programmeinstellungen"),
              QStringLiteral("Hier können Sie Einstellungen am Programm vornehmen. Darunter fallen auch die "
                             "Bezeichnungen der Tabellen und die Bestimmung von Höchst- und Niedrigstwerten."));
    setFixedSizeTwips(8430, 6120);
    // The hint runs to three lines; at the dialog font it would not fit the banner's height.
    QFont hintFont = bannerHint()->font();
    // The minimum only ever shrinks the hint: 9 points become 8, while 7.5 points stay as they
    // are.
    hintFont.setPointSizeF(std::min(hintFont.pointSizeF(), 8.0));
    bannerHint()->setFont(hintFont);

    QWidget* area = body();
    buildNavigation(area);
    buildPages(area);

    // Window coordinates below the banner.
    constexpr int top = 1095;
    Command2 = new QPushButton(QStringLiteral("&Abbrechen"), area);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Both buttons are children of the body area, so the banner's height is taken off the window
    // coordinate: 5640 - 1095 gives 4545.
    Command2->setGeometry(tw(4560, 5640 - top, 1815, 375));
    // Push buttons in a dialog are auto-default unless told otherwise. Without this, Enter would
    // trigger Abbrechen while it has the focus, instead of OK.
    Command2->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("&OK"), area);
    Command1->setObjectName(QStringLiteral("Command1"));
    // The right edge is 6480 + 1815 = 8295, the same as that of the pages (2520 + 5775), so a
    // change to one width calls for the other.
    Command1->setGeometry(tw(6480, 5640 - top, 1815, 375));
    Command1->setDefault(true);
    // The button does not close the dialog by itself; the called method accepts it after a
    // successful write. Its return value is dropped here.
    connect(Command1, &QPushButton::clicked, this, [this] { Einstellungen_speichern(); });
    // Going through reject gives this button the same ending as Escape and the close box: all
    // three raise the rejected signal, which restores the column mode.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // Bound to clicked and not to toggled, because toggled would also fire when the stored value
    // is put into the box during loading and would then change the table.
    connect(Check_Spalten, &QCheckBox::clicked, this, [this] { Check_Spalten_Click(); });
    // A preview the user did not keep: the diary goes back to the mode the settings hold.
    connect(this, &QDialog::rejected, this, [this] { showColumns(m_settings.threeColumns()); });

    // Has to come last, since it writes into the boxes and the mail form that buildPages creates.
    Form_Load();
}

einstellungen1::~einstellungen1() = default;

// Headers and panels are appended once per group in the same order, so group g sits at index g - 1
// in both lists. OutBar1_GruppeOeffnen relies on that.
void einstellungen1::buildNavigation(QWidget* area)
{
    // An accordion: four bold group buttons, under the open one the group's items.
    OutBar1 = new QFrame(area);
    OutBar1->setObjectName(QStringLiteral("OutBar1"));
    OutBar1->setGeometry(tw(0, 0, 2355, 6120 - 1095));
    OutBar1->setFrameShape(QFrame::StyledPanel);
    OutBar1->setAutoFillBackground(true);
    QPalette barPalette = OutBar1->palette();
    barPalette.setColor(QPalette::Window, QColor(236, 241, 248));
    OutBar1->setPalette(barPalette);
    auto* bar = new QVBoxLayout(OutBar1);
    bar->setContentsMargins(1, 1, 1, 1);
    bar->setSpacing(1);

    // The group number decides under which header an item appears. The key is only attached to the
    // button as a property; the click handling goes by group and item number.
    struct Item {
        int group;
        const char16_t* caption;
        const char* key;
        QStyle::StandardPixmap icon;
    };
    // The order within a group is significant: an item's number is its rank among the entries of
    // that group, and OutBar1_ItemClick looks up pages by that number. Moving or inserting an
    // entry means adapting the page table there.
    static const Item items[] = {
        {1, u"Bezeichnung", "", QStyle::SP_FileDialogDetailedView},
        {1, u"Werte u. Farben", "", QStyle::SP_FileDialogContentsView},
        {1, u"Spaltenanzahl", "anzahlspalten", QStyle::SP_FileDialogListView},
        {2, u"SMTP-Konto einrichten", "smtp_konto", QStyle::SP_DriveNetIcon},
        {3, u"Aussehen", "aussehen", QStyle::SP_DesktopIcon},
        {4, u"&Auto. Updateprüfung", "", QStyle::SP_BrowserReload},
    };
    static const char16_t* const groups[] = {u"Tabelle: Messungen", u"E-Mail", u"Styles", u"Sonstiges"};

    const QFont bold = boldFont(font());
    for (int g = 1; g <= 4; ++g) {
        auto* header = new QPushButton(QString::fromUtf16(groups[g - 1]), OutBar1);
        header->setObjectName(QStringLiteral("OutBar1_Gruppe%1").arg(g));
        header->setFont(bold);
        // A header only folds the accordion. Without auto-default and without focus it neither
        // takes Enter away from OK nor pulls the cursor out of an input field.
        header->setAutoDefault(false);
        header->setFocusPolicy(Qt::NoFocus);
        connect(header, &QPushButton::clicked, this, [this, g] { OutBar1_GruppeOeffnen(g); });
        bar->addWidget(header);
        OutBar1_Gruppen.append(header);

        auto* panel = new QWidget(OutBar1);
        panel->setObjectName(QStringLiteral("OutBar1_Elemente%1").arg(g));
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(twips(60), twips(60), twips(60), twips(60));
        // Starts again for each group. Spaltenanzahl, for example, is the third entry with group 1
        // and so becomes button OutBar1_1_3.
        int number = 0;
        for (const Item& item : items) {
            if (item.group != g)
                continue;
            const int itemNumber = ++number;
            auto* button = new QToolButton(panel);
            button->setObjectName(QStringLiteral("OutBar1_%1_%2").arg(g).arg(itemNumber));
            button->setProperty("key", QString::fromLatin1(item.key));
            button->setText(QString::fromUtf16(item.caption));
            button->setIcon(style()->standardIcon(item.icon));
            button->setIconSize(QSize(32, 32));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setAutoRaise(true);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // Group and item number are captured by value, so each button keeps its own pair after
            // the loop has moved on.
            connect(button, &QToolButton::clicked, this, [this, g, itemNumber] { OutBar1_ItemClick(g, itemNumber); });
            column->addWidget(button);
        }
        column->addStretch(1);
        // Only the panels have a stretch factor, and hidden ones take no room. The open panel
        // therefore fills the free height and pushes the headers of the later groups to the
        // bottom.
        bar->addWidget(panel, 1);
        m_gruppenInhalt.append(panel);
    }
    // Called after the loop because it needs all four panels; until then none of them has been
    // hidden.
    OutBar1_GruppeOeffnen(1);
}

// Shows one panel and hides the others, so exactly one group is open. Clicking the open group
// again leaves it open, and the page on the right does not change.
void einstellungen1::OutBar1_GruppeOeffnen(int group)
{
    // Group numbers start at 1; a number outside the list is ignored, so the panel that is open
    // stays open.
    if (group < 1 || group > m_gruppenInhalt.size())
        return;
    for (int i = 0; i < m_gruppenInhalt.size(); ++i)
        m_gruppenInhalt[i]->setVisible(i == group - 1);
    m_offeneGruppe = group;
}

// All pages lie on top of each other at the same place, and showPage decides which one is visible.
// Each block fills the member pointers that loading and saving use later, so a field missing here
// would leave a null pointer there.
void einstellungen1::buildPages(QWidget* area)
{
    const QFont bold = boldFont(font());
    // Each page: a frame at the same place, a header bar and its explanatory text.
    auto makePage = [&](int number, const QString& frameCaption, const QString& header, const QString& text) {
        auto* page = new QGroupBox(frameCaption, area);
        page->setObjectName(QStringLiteral("Frame%1").arg(number));
        // In body coordinates the page starts at 1200 - 1095 = 105 and ends at 105 + 4335 = 4440,
        // just above the buttons at 4545.
        page->setGeometry(tw(2520, 1200 - 1095, 5775, 4335));
        page->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(twips(90), twips(90), twips(90), twips(90));
        layout->setSpacing(twips(90));
        layout->addWidget(headerBar(header, page));
        if (!text.isEmpty())
            layout->addWidget(textLabel(text, page));
        // Page numbers start at 1 and the list at 0. The returned layout lets the caller add
        // fields below the header and the text.
        Frames[number - 1] = page;
        return layout;
    };
    // Must be sized before the first makePage call, which assigns by index. showPage later calls
    // every entry without a null check, so all seven slots have to be filled by the end of this
    // method.
    Frames = QVector<QWidget*>(7, nullptr);

    {
        QVBoxLayout* l = makePage(
            1, QString(), QStringLiteral("Programmeinstellungen"),
            QStringLiteral("Sie haben hier die Möglichkeit Einstellungen am Programm vorzunehmen.  Die von Ihnen "
                           "vorgenommenen Einstellungen werden durch einen Mausklick auf die \"OK\"-Schaltfläche "
                           "gespeichert.\n\n"
                           "Bitte beachten Sie, dass Änderungen an den Einstellungen der Tabellen mit dem "
                           "Mausklick auf \"OK\" sofort übernommen werden, auch die Farbnennung der Werte. Die "
                           "Anzahl der Spalten ändert sich schon beim Anklicken der Checkbox, \"Abbrechen\" nimmt das "
                           "zurück.\n\n"
                           "Unter dem Menüpunkt SONSTIGES können Sie die automatische Update- prüfung ein-/ und "
                           "ausschalten. Die Prüfung läuft jeweils beim Programmstart."));
        l->addStretch(1);
    }

    {
        QVBoxLayout* l = makePage(
            2, QString(), QStringLiteral("Tabellenüberschrift änern"),
            QStringLiteral("Sie können hier die Tabellenüberschrift der Tabelle \"Messungen\" ändern. Z. B. wenn Sie "
                           "die Messungen an gewissen Uhrzeiten vornehmen, dann ersetzen Sie die jetzige Bezeichnung "
                           "gegen die entsprechenden Uhrzeiten."));
        auto* grid = new QGridLayout;
        // Pairs each object name with the address of the member pointer, so the loop can create
        // the box and store it in the right member. The order gives the label: the first row reads
        // "1. Messung:".
        const std::pair<const char16_t*, TextBox**> rows[] = {{u"spalte_Morgens", &spalte_Morgens},
                                                              {u"spalte_Vormittags", &spalte_Vormittags},
                                                              {u"spalte_Mittags", &spalte_Mittags},
                                                              {u"spalte_Nachmittags", &spalte_Nachmittags},
                                                              {u"spalte_Abends", &spalte_Abends}};
        int row = 0;
        for (const auto& [name, box] : rows) {
            auto* label = new QLabel(QStringLiteral("%1. Messung:").arg(row + 1), Frames[1]);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setFont(bold);
            *box = textBox(QString::fromUtf16(name), Frames[1]);
            (*box)->setFont(bold);
            // The day dialog shows a name of this length whole beside its box.
            (*box)->setMaxLength(kMeasuringTimeNameLength);
            grid->addWidget(label, row, 0);
            grid->addWidget(*box, row, 1);
            ++row;
        }
        grid->setColumnStretch(1, 1);
        l->addLayout(grid);
        l->addStretch(1);
    }

    {
        QVBoxLayout* l = makePage(
            3, QString(), QStringLiteral("Messwerte farblich hervorheben"),
            QStringLiteral("Hier können Sie einen Höchst- und Niedrigstwert für Ihre Messergebnisse festlegen. Zu den "
                           "entsprechenden Werten können Sie gegenüberliegend eine Farbe wählen. Der Zwischenwert von "
                           "Höchstwert und Niedrigstwert ergibt den Normalwert bzw. Sollwert."));
        QWidget* page = Frames[2];
        wert_Hoechster = textBox(QStringLiteral("wert_Hoechster"), page);
        wert_Niedrigster = textBox(QStringLiteral("wert_Niedrigster"), page);
        hoechste_Farbe = textBox(QStringLiteral("hoechste_Farbe"), page);
        niedrigste_Farbe = textBox(QStringLiteral("niedrigste_Farbe"), page);
        normale_Farbe = textBox(QStringLiteral("normale_Farbe"), page);
        Mess_Einheit = textBox(QStringLiteral("Mess_Einheit"), page);
        // Creates the right-aligned captions of this page; the page is captured as a pointer copy
        // and becomes the label's parent.
        auto right = [page](const QString& text) {
            auto* label = new QLabel(text, page);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return label;
        };
        auto* grid = new QGridLayout;
        grid->addWidget(right(QStringLiteral("Höchster:")), 0, 0);
        grid->addWidget(wert_Hoechster, 0, 1);
        grid->addWidget(right(QStringLiteral("Farbe:")), 0, 2);
        grid->addWidget(hoechste_Farbe, 0, 3);
        grid->addWidget(right(QStringLiteral("Niedrigster:")), 1, 0);
        grid->addWidget(wert_Niedrigster, 1, 1);
        grid->addWidget(right(QStringLiteral("Farbe:")), 1, 2);
        grid->addWidget(niedrigste_Farbe, 1, 3);
        // The caption spans columns 0 to 2, which puts its box in column 3, directly under the two
        // other colour boxes.
        grid->addWidget(right(QStringLiteral("Farbe für den Normalwert:")), 2, 0, 1, 3);
        grid->addWidget(normale_Farbe, 2, 3);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        l->addLayout(grid);
        l->addStretch(1);
        l->addWidget(textLabel(QStringLiteral("In welcher Einheit messen Sie Ihren Blutzucker?"), page));
        l->addWidget(Mess_Einheit);
        // The three colour fields share one pick list file, so a colour added there is offered for
        // high, low and normal values alike.
        setPickList(hoechste_Farbe, QStringLiteral("Farbe"), QStringLiteral("farben.dat"));
        setPickList(niedrigste_Farbe, QStringLiteral("Farbe"), QStringLiteral("farben.dat"));
        setPickList(normale_Farbe, QStringLiteral("Farbe"), QStringLiteral("farben.dat"));
        setPickList(Mess_Einheit, QStringLiteral("Messeinheit"), QStringLiteral("messeinheit.dat"));
    }

    {
        QVBoxLayout* l =
            makePage(4, QStringLiteral("SMTP-Konto"), QStringLiteral("SMTP: E-Mail-Konto (Postausgangsserver)"),
                     QStringLiteral("Geben Sie hier alle Daten Ihres SMTP E-Mail-Kontos ein."));
        QWidget* page = Frames[3];
        // Half the spacing of the other pages, because this one holds the most rows at the same
        // fixed height.
        l->setSpacing(twips(45));
        // The form object supplies the account's widgets and reads them back later; this page only
        // arranges them in its layout.
        m_mailForm = new MailAccountForm(page, page, 1700, QStringLiteral("Ihr Firmenname:"), this);
        l->addWidget(m_mailForm->assiName());
        l->addWidget(m_mailForm->assiFirma());
        l->addWidget(m_mailForm->assiEMail());
        auto* server = new QLabel(QStringLiteral("Postausgangsserver:"), page);
        QFont underlined = server->font();
        underlined.setUnderline(true);
        server->setFont(underlined);
        l->addWidget(server);
        // The hint hangs right under its box: the page has no room to spare.
        auto* serverRows = new QVBoxLayout;
        serverRows->setSpacing(0);
        serverRows->addWidget(m_mailForm->assiSMTP());
        serverRows->addWidget(m_mailForm->lblSMTPHinweis());
        l->addLayout(serverRows);
        l->addWidget(m_mailForm->chkAUTH());
        l->addWidget(m_mailForm->assiBenutzername());
        l->addWidget(m_mailForm->assiPasswort());
        l->addStretch(1);
    }

    {
        // Built without makePage, since this page has three header bars, one above each field, and
        // no explanatory text. The geometry and the margins repeat those of makePage and must be
        // changed along with them.
        auto* page = new QGroupBox(QStringLiteral("Styles"), area);
        page->setObjectName(QStringLiteral("Frame5"));
        page->setGeometry(tw(2520, 1200 - 1095, 5775, 4335));
        page->setAutoFillBackground(true);
        Frames[4] = page;
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(twips(90), twips(90), twips(90), twips(90));
        // As on the caption page, the table holds the address of each member pointer, and the loop
        // fills it while it builds header, box and pick list.
        const struct {
            const char16_t* header;
            const char16_t* name;
            TextBox** box;
            const char16_t* title;
            const char16_t* file;
        } styles[] = {
            {u"Style der Reiter/Tab", u"Style_Tabs", &Style_Tabs, u"Tab-Style", u"style_tabs.dat"},
            {u"Style des Menüs", u"Style_Menue", &Style_Menue, u"Menü-Style", u"style_menue.dat"},
            {u"Style der Iconleiste", u"Style_Leiste", &Style_Leiste, u"Inconleiste-Style", u"style_leiste.dat"},
        };
        for (const auto& s : styles) {
            l->addWidget(headerBar(QString::fromUtf16(s.header), page));
            *s.box = textBox(QString::fromUtf16(s.name), page);
            setPickList(*s.box, QString::fromUtf16(s.title), QString::fromUtf16(s.file));
            l->addWidget(*s.box);
            l->addSpacing(twips(120));
        }
        l->addStretch(1);
    }

    {
        QVBoxLayout* l =
            makePage(6, QString(), QStringLiteral("5 oder 3 Messungen anzeigen"),
                     QStringLiteral(
                         "Wenn Sie Ihren Blutzuckerwert nur 3x täglich messen, dann können Sie hier die übrigen zwei "
                         "Spalten aus der Messungen-Tabelle verschwinden lassen. Sollten Sie später die versteckten "
                         "Spalten wieder benötigen, dann entfernen Sie einfach das Häkchen aus der unteren Checkbix."));
        // Starts unticked and stays so if the stored line is neither 0 nor 1.
        Check_Spalten = new QCheckBox(QStringLiteral("Nur drei Spalten anzeigen"), Frames[5]);
        Check_Spalten->setObjectName(QStringLiteral("Check_Spalten"));
        Check_Spalten->setFont(bold);
        l->addWidget(Check_Spalten);
        l->addWidget(textLabel(QStringLiteral("Achtung die Änderung wird sofort an der Tabelle vorgenommen jedoch erst "
                                              "gespeichert, wenn Sie auf den Button \"OK\" klicken."),
                               Frames[5]));
        l->addStretch(1);
    }

    {
        QVBoxLayout* l =
            makePage(7, QString(), QStringLiteral("Automatische Updateprüfung"),
                     QStringLiteral(
                         "Sie können hier festlegen, ob direkt nach dem Programmstart nach vorhandenen Programmupdates "
                         "geprüft werden soll. Aktivieren Sie dazu die unten aufgeführte Checkbox. Wenn Sie keine "
                         "automatische Überprüfung wünschen, dann deaktivieren Sie die Checkbox.\n\n"
                         "Eine Überprüfung kann nur mit bestehender Internetverbindung erfolgen."));
        Check_Update = new QCheckBox(QStringLiteral("Beim Programmstart automatische Updateprüfung"), Frames[6]);
        Check_Update->setObjectName(QStringLiteral("Check_Update"));
        // The initial state counts when the stored line cannot be read as 0 or 1: the update check
        // is then shown as switched on, and saved that way with OK.
        Check_Update->setChecked(true);
        l->addWidget(Check_Update);
        l->addStretch(1);
    }
}

void einstellungen1::Form_Load()
{
    // Neither step throws: lines that do not read leave their boxes as created, and a mail
    // account that cannot be read fully comes with a hint or an error for the user.
    MailAccountLoad mail;
    {
        // The inner block ends the wait cursor's lifetime before any message box opens. That is
        // why the load result is declared outside the block.
        WaitCursor wait;
        Einstellungen_laden();
        mail = Mailkonto_laden();
        // The introduction comes up first. No accordion item leads to page 1, so it is gone once
        // another page has been chosen.
        showPage(1);
    }
    // Error and hint are tested separately; if the load returns both, the user sees the error
    // first and then the hint.
    if (mail.error)
        Fehler_anzeigen(*mail.error, this);
    if (!mail.hint.isEmpty())
        Dialogs::instance().message(this, Dialogs::Information, QStringLiteral("SMTP-Konto"), mail.hint);
}

// Puts line n of the settings into the box at index n - 1. The two null entries, at places 6 and
// 16, are the check boxes, which are handled after the loop. The order has to match
// einstellungszeilen, or values would change places on the next save.
void einstellungen1::Einstellungen_laden()
{
    // The lines are read by fixed index without a size check, so firstLines has to deliver at
    // least 16 entries, empty ones included.
    const QStringList lines = m_settings.firstLines();
    TextBox* const boxes[] = {spalte_Morgens, spalte_Vormittags, spalte_Mittags, spalte_Nachmittags,
                              spalte_Abends,  nullptr,           wert_Hoechster, wert_Niedrigster,
                              hoechste_Farbe, niedrigste_Farbe,  normale_Farbe,  Style_Tabs,
                              Style_Menue,    Style_Leiste,      Mess_Einheit,   nullptr};
    for (int i = 0; i < 16; ++i)
        if (boxes[i])
            boxes[i]->setText(lines.at(i));
    // Setting the box is not a click: the table is left as the main window made it.
    if (const auto v = EinstellungenDialog::flag(lines.at(Einstellungen::DreiSpalten - 1)))
        Check_Spalten->setChecked(*v);
    // Without a readable value the box is not touched and stays ticked, as buildPages left it.
    if (const auto v = EinstellungenDialog::flag(lines.at(Einstellungen::UpdatePruefung - 1)))
        Check_Update->setChecked(*v);
}

// Passes on the error or hint instead of showing it, so that Form_Load can wait until the wait
// cursor is gone.
MailAccountLoad einstellungen1::Mailkonto_laden()
{
    return m_mailForm->load();
}

// Takes the page number from 1 to 7. Any other number would hide all pages, as no index would
// match.
void einstellungen1::showPage(int frame)
{
    for (int i = 0; i < Frames.size(); ++i)
        Frames[i]->setVisible(i == frame - 1);
}

// A pair without an entry in the table changes nothing, and the current page stays visible.
void einstellungen1::OutBar1_ItemClick(int group, int item)
{
    // The numbers are group, item and page. {1, 3, 6} means that the third item of the first
    // group, Spaltenanzahl, opens page 6. Item numbers come from the order in buildNavigation.
    static const struct {
        int group, item, frame;
    } pages[] = {{1, 1, 2}, {1, 2, 3}, {1, 3, 6}, {2, 1, 4}, {3, 1, 5}, {4, 1, 7}};
    for (const auto& p : pages)
        if (p.group == group && p.item == item)
            showPage(p.frame);
}

// A preview only: the table changes at once, but nothing is stored until OK is clicked.
void einstellungen1::Check_Spalten_Click()
{
    showColumns(Check_Spalten->isChecked());
}

// Serves both the preview and its withdrawal: the click passes the state of the box, the rejected
// signal the stored mode. Both run as signal handlers, which an exception must not leave, hence
// the guarded call.
void einstellungen1::showColumns(bool three)
{
    guarded(
        [this, three] {
            if (m_messungen)
                GlucoseRules::spaltenSetzen(*m_messungen, three);
        },
        ReportKind::Window, this);
}

// The counterpart of Einstellungen_laden: the position in the list is the line number in the file.
// Check boxes are stored as the number 1 or 0, which are the two values that flag reads back.
QStringList einstellungen1::einstellungszeilen() const
{
    return {spalte_Morgens->Text(), spalte_Vormittags->Text(),
            spalte_Mittags->Text(), spalte_Nachmittags->Text(),
            spalte_Abends->Text(),  TextFile::numberText(Check_Spalten->isChecked() ? 1 : 0),
            wert_Hoechster->Text(), wert_Niedrigster->Text(),
            hoechste_Farbe->Text(), niedrigste_Farbe->Text(),
            normale_Farbe->Text(),  Style_Tabs->Text(),
            Style_Menue->Text(),    Style_Leiste->Text(),
            Mess_Einheit->Text(),   TextFile::numberText(Check_Update->isChecked() ? 1 : 0)};
}

MailAccount einstellungen1::mailkonto() const
{
    return m_mailForm->account();
}

// Returns true only if both files were written and the dialog has been accepted. On failure the
// user's input stays in the fields and the settings in memory are left unchanged.
bool einstellungen1::Einstellungen_speichern()
{
    {
        WaitCursor wait;
        const bool written = guarded(
            [this] {
                // The fields are read inside the guarded call, so an exception while gathering
                // them is reported in the same way as a refused value or a failed write.
                EinstellungenDialog::speichern(Settings::path(), einstellungszeilen(), MailAccount::defaultPath(),
                                               mailkonto());
            },
            ReportKind::Box, this);
        // The dialog stays open with the user's input; the main window keeps its names and styles.
        if (!written)
            return false;
        // What was written is what the program goes by now: the diary's captions and colours,
        // the statistics tab's names and the main window's styles follow.
        guarded([this] { m_settings.load(); }, ReportKind::Box, this);
    }
    // Reached even if the reload above failed, because the files have been written by then.
    // Accepting does not raise the rejected signal, so the column mode chosen in the preview stays
    // in the table.
    accept();
    return true;
}
