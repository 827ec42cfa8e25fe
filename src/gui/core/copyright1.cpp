/*
 * Builds a modal window with three tabs about the program, its maker and the installation, closed
 * by one default button. Each page function creates a page, stores the controls it needs later in
 * members and returns the page for the tab strip. Form_Load then fills in the values known only at
 * run time, so it has to come after all three. Links and folder buttons hand their target to the
 * system's shell helpers when clicked.
 */
#include "gui/core/copyright1.h"

#include "base/core/Settings.h"
#include "base/util/AppPaths.h"
#include "base/util/Shell.h"
#include "base/util/ShellExe.h"
#include "gui/widgets/Artwork.h"
#include "gui/widgets/TextBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A push button dressed as a link. Automatic default is switched off because Qt would otherwise
// make the button the default one when it gets the focus, and Enter would open the link instead of
// closing the window.
QPushButton* linkButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(tip);
    b->setStyleSheet(QStringLiteral("QPushButton { color: #0000ff; text-decoration: underline; border: none; "
                                    "padding: 2px; }"));
    return b;
}

QLabel* heading(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QFrame* line(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The setting holds the bare address, which is also what the link buttons show; the scheme is
// added only for the call.
QString webAdresse()
{
    return QStringLiteral("http://") + Settings::Hersteller_Webadresse();
}

} // namespace

// The order of the entries is the order on the page, and the position of each becomes the number
// in its label's name. The page takes as many lines as the list holds.
QStringList copyright1::Herstellerzeilen()
{
    return {QStringLiteral("Glycora Software, Inh. Jana Beispiel"), QStringLiteral("Musterweg 12"),
            QStringLiteral("12345 Musterstadt"), QStringLiteral("Telefon: 0123 / 45 67 89"),
            QStringLiteral("Telefax: 0123 / 45 67 90")};
}

copyright1::copyright1(const QString& startzaehlerText, QWidget* parent) : DialogFrame(parent, false, false)
{
    setObjectName(QStringLiteral("copyright1"));
    setWindowTitle(QStringLiteral("Copyright"));
    // The call replaces all earlier flags. The customize hint switches off the default title bar
    // items, so the title and the close button have to be named again; the last flag has an effect
    // on Windows only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSizeTwips(6150, 4890);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(twips(90), twips(90), twips(90), twips(90));
    sevTabStrip1 = new QTabWidget(body());
    sevTabStrip1->setObjectName(QStringLiteral("sevTabStrip1"));
    // The pages are created without a parent; addTab hands them to the tab strip, which then owns
    // and deletes them.
    sevTabStrip1->addTab(programmSeite(), QStringLiteral("&Programm"));
    sevTabStrip1->addTab(herstellerSeite(), QStringLiteral("&Hersteller"));
    sevTabStrip1->addTab(infoSeite(), QStringLiteral("&Infos"));
    sevTabStrip1->setCurrentIndex(0);
    layout->addWidget(sevTabStrip1, 1);
    Command1 = new QPushButton(QStringLiteral("&Okay"), body());
    Command1->setObjectName(QStringLiteral("Command1"));
    // Enter presses this button from anywhere in the window unless the focused control takes the
    // key itself.
    Command1->setDefault(true);
    Command1->setMinimumWidth(twips(1215));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    // Must stay behind the three addTab calls, since it writes to labels and boxes that the page
    // functions create.
    Form_Load(startzaehlerText);
}

QWidget* copyright1::programmSeite()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabProgramm"));
    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(twips(1800), twips(1800));
    Image1->setPixmap(Artwork::product(twips(1800)));

    Label1_1 = new QLabel(QStringLiteral("Glycora 2018"), page);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    QFont title(QStringLiteral("Arial"));
    title.setPointSizeF(15.75);
    title.setBold(true);
    Label1_1->setFont(title);
    Label1_1->setAlignment(Qt::AlignCenter);
    Label1_1->setStyleSheet(QStringLiteral("color: #0000ff;"));
    // Left empty here, as Form_Load puts in the version.
    Label2_0 = heading(page, QString());
    Label2_0->setObjectName(QStringLiteral("Label2_0"));
    Label2_1 = new QLabel(QStringLiteral("Build 400"), page);
    Label2_1->setObjectName(QStringLiteral("Label2_1"));
    QFont italic(QStringLiteral("Arial"));
    italic.setItalic(true);
    Label2_1->setFont(italic);
    Label3 = new QLabel(QStringLiteral("Stand 26.08.2018"), page);
    Label3->setObjectName(QStringLiteral("Label3"));
    Command4 = linkButton(page, QStringLiteral("Command4"), Settings::Hersteller_Webadresse(),
                          QStringLiteral("Zur Internetseite"));
    // The address is put together at the click and not stored in the connection, so nothing has to
    // be captured.
    connect(Command4, &QPushButton::clicked, this, [] { Web_aufrufen(webAdresse()); });
    Label11 = new QLabel(QStringLiteral("© 2018 Glycora Software. Alle Rechte vorbehalten."), page);
    Label11->setObjectName(QStringLiteral("Label11"));
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(6.75);
    Label11->setFont(small);
    Label11->setWordWrap(true);
    Label11->setAlignment(Qt::AlignCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(twips(45));
    texts->addWidget(Label1_1);
    for (QLabel* l : {Label2_0, Label2_1, Label3})
        l->setAlignment(Qt::AlignCenter);
    texts->addWidget(Label2_0);
    texts->addWidget(Label2_1);
    texts->addWidget(Label3);
    // The alignment keeps the link at its own width. Without it the button would fill the column,
    // and clicks far beside the text would count.
    texts->addWidget(Command4, 0, Qt::AlignHCenter);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top, 1);
    layout->addWidget(Label11);
    return page;
}

// Builds the second page. It appends its labels to Label6, so it may run only once for each
// window; a second run would leave the labels of both pages in the list.
QWidget* copyright1::herstellerSeite()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabHersteller"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(twips(30));
    layout->addWidget(heading(page, QStringLiteral("Entwicklung und Vertrieb")));
    layout->addWidget(line(page));
    Image2 = new QLabel(page);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(Artwork::makerLogo(twips(900)));
    auto* row = new QHBoxLayout;
    row->addWidget(Image2, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    const QStringList contact = Herstellerzeilen();
    for (int i = 0; i < contact.size(); ++i) {
        QLabel* l = heading(page, contact.at(i));
        // Numbered from 0, so the first line becomes Label6_0 and the fifth Label6_4.
        l->setObjectName(QStringLiteral("Label6_%1").arg(i));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: #808080;"));
        lines->addWidget(l);
        Label6 << l;
    }
    row->addLayout(lines, 1);
    layout->addLayout(row);
    Command2 = linkButton(page, QStringLiteral("Command2"), Settings::Hersteller_Webadresse(),
                          QStringLiteral("Zur Internetseite"));
    connect(Command2, &QPushButton::clicked, this, [] { Web_aufrufen(webAdresse()); });
    Command3 = linkButton(page, QStringLiteral("Command3"), Settings::Hersteller_Supportadresse(),
                          QStringLiteral("eMail schreiben"));
    // The mailto scheme makes the same helper open the mail program instead of the browser.
    connect(Command3, &QPushButton::clicked, this,
            [] { Web_aufrufen(QStringLiteral("mailto:") + Settings::Hersteller_Supportadresse()); });
    auto* links = new QHBoxLayout;
    links->addStretch(1);
    links->addWidget(Command2);
    links->addSpacing(twips(240));
    links->addWidget(Command3);
    links->addStretch(1);
    layout->addLayout(links);
    layout->addStretch(1);
    return page;
}

QWidget* copyright1::infoSeite()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabInfos"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(heading(page, QStringLiteral("Informationen zur Installation")));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(twips(90));
    // Creates one line of caption and locked box and returns the box, so that the caller can keep
    // it in a member. It captures the grid and the page by reference, which holds because it is
    // used only inside this function.
    const auto row = [&](int r, const QString& caption, const QString& name, bool button) {
        auto* l = new QLabel(caption, page);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, r, 0);
        auto* box = new TextBox(page);
        box->setObjectName(name);
        box->setLocked(true);
        // White both with the focus and without it, so a box that cannot be edited does not look
        // ready for input when it is clicked.
        box->setBackColorFocus(0xFFFFFF);
        box->lineEdit()->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
        // Only the two folder lines get a button, and only these two are connected below.
        if (button) {
            box->setShowButton(true);
            box->setToolTipButton(QStringLiteral("Ordner öffnen"));
        }
        grid->addWidget(box, r, 1);
        return box;
    };
    txtProgPfad = row(0, QStringLiteral("Programmpfad:"), QStringLiteral("txtProgPfad"), true);
    txtDatenPfad = row(1, QStringLiteral("Pfad der Daten:"), QStringLiteral("txtDatenPfad"), true);
    txtProgEXE = row(2, QStringLiteral("Programm EXE:"), QStringLiteral("txtProgEXE"), false);
    txtProgstart = row(3, QStringLiteral("Programmstarts:"), QStringLiteral("txtProgstart"), false);
    // The column of the boxes takes all spare width, which leaves more room for long paths.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    // The folders are opened, never started, whatever they hold; the boxes' text is not read back.
    connect(txtProgPfad, &TextBox::ButtonClick, this, [] { Shell::instance().openPath(AppPaths::programFolder()); });
    // The folder is asked for again at the click, independent of the text in the box.
    connect(txtDatenPfad, &TextBox::ButtonClick, this, [] { Shell::instance().openPath(AppPaths::dataFolder()); });
    return page;
}

// Fills the controls of the first and third page; both must have been built before.
void copyright1::Form_Load(const QString& startzaehlerText)
{
    const QStringList version = QStringLiteral(GLYCORA_VERSION).split(QLatin1Char('.'));
    Label2_0->setText(QStringLiteral("Version %1.%2.%3")
                          .arg(version.value(0, QStringLiteral("0")), version.value(1, QStringLiteral("0")),
                               version.value(2, QStringLiteral("0"))));
    // Qt keeps paths with forward slashes, so they are turned into the platform's form for display
    // only.
    txtProgPfad->setText(QDir::toNativeSeparators(AppPaths::programFolder()));
    txtDatenPfad->setText(QDir::toNativeSeparators(AppPaths::dataFolder()));
    // Cuts off just the last suffix: a file called a.b.exe would be shown as a.b.
    txtProgEXE->setText(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // The text comes ready-made from the caller and is shown as it is, with no counting done here.
    txtProgstart->setText(startzaehlerText);
}
