/*
 * Lets the user pick a folder, lists the .dsi containers in it, and backs the data folder up into
 * a container, restores one, deletes one or mails a fresh one. A choice in Drive1 goes to
 * Dir1->setPath, whose pathChanged signal refills File1 through dateienAktualisieren, and
 * updateButtons then decides whether restoring and deleting are possible. Writing and restoring
 * run inside guarded and report back through progress, which lets the window repaint. The shared
 * flag m_busy keeps a second operation from starting and the window from closing. A mailed backup
 * stays busy until the sender has answered, so its paths have to end in backupFertig.
 */
#include "gui/maintenance/datensicherung1.h"

#include "base/maintenance/Sicherung.h"
#include "base/maintenance/SicherungJournal.h"
#include "base/maintenance/Sicherungsmail.h"
#include "base/util/AppError.h"
#include "base/util/AppPaths.h"
#include "base/util/Clock.h"
#include "gui/widgets/Fehler.h"
#include "gui/widgets/Dialogs.h"
#include "gui/widgets/Draw.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace {

// All four are in twips. Banner and footer leave 7515 - 1215 - 795 = 5505 for the body; the lowest
// control there, the progress bar, ends at 6300 + 255 - 1215 = 5340.
constexpr int kClientWidth = 8745;
constexpr int kClientHeight = 7515;
constexpr int kBannerHeight = 1215;
constexpr int kFooterHeight = 795;

const QString kTitle = QStringLiteral("Glycora");

// Takes y measured from the top of the window, while a child of the body is placed from the body's
// own top, which lies below the banner. Drive1 at y 1440 thus lands at 1440 - 1215 = 225 twips
// inside the body.
QRect bodyRect(int x, int y, int w, int h)
{
    return twipsRect(x, y - kBannerHeight, w, h);
}

QPushButton* bigButton(QWidget* parent, const QString& name, const QString& text, QStyle::StandardPixmap icon)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(32, 32));
    // An auto-default button in a dialog is pressed by Enter. Without this, Enter meant for the
    // folder list or the address field could start a backup or a deletion.
    b->setAutoDefault(false);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

// For texts shown to the user; the paths handed to file operations keep Qt's forward slashes.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// The file system root already ends in a slash: "/" and "a.dsi" give "/a.dsi", while "/mnt/x" and
// "a.dsi" give "/mnt/x/a.dsi".
QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(twips(180));
    setUniformRowHeights(true);
    // The full path travels in Qt::UserRole, because the text of an item is just the last part of
    // it.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item)
            setPath(item->data(0, Qt::UserRole).toString());
    });
    // The shown folder chosen again: read anew, for what appeared in it meanwhile.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, Qt::UserRole).toString() == m_path)
            setPath(m_path);
    });
}

// Checks and reads the folder before the tree is cleared, so a refusal leaves the old view and
// m_path untouched. It emits pathChanged even when the folder is the one already shown; that is
// how a repeated click also refreshes the file list of the dialog.
bool FolderList::setPath(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QDir dir(path);
    if (!dir.exists() || !dir.isReadable())
        return false;
    const QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);

    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain from the root down to the folder.
    QStringList chain;
    // Climbs until the root and puts each parent in front: "/media/stick" gives "/", "/media",
    // "/media/stick". The folder itself is added before the first test, so the chain has at least
    // one entry and parentItem is not null after the next loop.
    for (QDir up(path);;) {
        chain.prepend(up.absolutePath());
        if (up.isRoot() || !up.cdUp())
            break;
    }
    QTreeWidgetItem* parentItem = nullptr;
    for (const QString& p : chain) {
        const QString name = QDir(p).isRoot() ? QDir::toNativeSeparators(p) : QFileInfo(p).fileName();
        auto* item = parentItem ? new QTreeWidgetItem(parentItem, {name}) : new QTreeWidgetItem(this, {name});
        item->setIcon(0, open);
        item->setData(0, Qt::UserRole, p);
        item->setToolTip(0, QDir::toNativeSeparators(p));
        item->setExpanded(true);
        parentItem = item;
    }
    QFont bold = font();
    bold.setBold(true);
    parentItem->setFont(0, bold);
    for (const QString& sub : subfolders) {
        auto* item = new QTreeWidgetItem(parentItem, {sub});
        item->setIcon(0, closed);
        item->setData(0, Qt::UserRole, joined(path, sub));
    }
    expandAll();
    setCurrentItem(parentItem);
    scrollToItem(parentItem);
    // Stored before the signal, because the slot behind it reads path() to list the files.
    m_path = path;
    emit pathChanged(path);
    return true;
}

datensicherung1::datensicherung1(QWidget* parent) : DialogFrame(parent, true, true)
{
    setObjectName(QStringLiteral("datensicherung1"));
    setWindowTitle(QStringLiteral("Datensicherung"));
    setWindowFlag(Qt::Tool, true);
    // Modal to the main window only, so the help window stays usable beside it.
    setWindowModality(Qt::WindowModal);
    setBanner(QIcon(), QStringLiteral("Datensicherung und Rücksicherung"),
              QStringLiteral("Hier haben Sie die Möglichkeit eine Sicherung von Ihren bisher eingegebenen Daten zu "
                             "erstellen. Bitte wählen Sie ein Laufwerk und ein Verzeichnis in welches die Sicherung "
                             "gespeichert werden soll. Mit einer Rücksicherung Ihrer Daten verhält es sich ebenso. "
                             "Sicherung suchen und auf \"Rücksichern\" klicken."));
    banner()->setFixedHeight(twips(kBannerHeight));
    setFooterHeightTwips(kFooterHeight);
    // The places were laid out for an 8-point font; a larger desktop font would cut the captions.
    QFont small = font();
    // A font whose size is set in pixels reports -1 here and therefore keeps its size.
    if (small.pointSizeF() > 8.0)
        small.setPointSizeF(8.0);
    setFont(small);
    setFixedSizeTwips(kClientWidth, kClientHeight);

    buildBody();
    buildFooter();
    // Measures the finished controls of body and footer, and their text in the small font, so it
    // has to follow both builders and setFont.
    fitTexts();

    // The load step.
    xpProgress1->hide();
    xpProgress1->setRange(0, 100);
    xpProgress1->setValue(0);
    Label1->hide();
    ds_EMAIL->hide();
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    Zielordner = AppPaths::dataFolder();
    // Taken once, so the stamp stays the same while this window is open, even past midnight.
    Datumsstempel = Clock::today().toString(QStringLiteral("dd_MM_yyyy"));
    fillPlaces();
    // Comes last: the signal it emits runs dateienAktualisieren and updateButtons, which use
    // File1, Command2 and Command4.
    Dir1->setPath(AppPaths::baseFolder());
}

// The controls belong to their Qt parents, the body and the footer, and are deleted with them.
datensicherung1::~datensicherung1() = default;

void datensicherung1::buildBody()
{
    QWidget* b = body();

    Drive1 = new QComboBox(b);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(bodyRect(240, 1440, 4335, 315));

    Dir1 = new FolderList(b);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(bodyRect(240, 1920, 4335, 2115));

    File1 = new QListWidget(b);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(bodyRect(240, 4200, 4335, 1980));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);

    Command1 = bigButton(b, QStringLiteral("Command1"), QStringLiteral("&Datensicherung"), QStyle::SP_DialogSaveButton);
    Command1->setGeometry(bodyRect(6000, 1440, 2655, 975));
    xpCheck1 = new QCheckBox(QStringLiteral("Datum zur Sicherung hinzufügen"), b);
    xpCheck1->setObjectName(QStringLiteral("xpCheck1"));
    xpCheck1->setGeometry(bodyRect(6000, 2430, 2715, 255));
    Command2 = bigButton(b, QStringLiteral("Command2"), QStringLiteral("&Rücksicherung"), QStyle::SP_BrowserReload);
    Command2->setGeometry(bodyRect(6000, 2760, 2655, 975));
    Command4 = bigButton(b, QStringLiteral("Command4"), QStringLiteral("Sicherung &löschen"), QStyle::SP_TrashIcon);
    Command4->setGeometry(bodyRect(6000, 3960, 2655, 975));
    Command3 = bigButton(b, QStringLiteral("Command3"), QStringLiteral("&Zurück"), QStyle::SP_ArrowBack);
    Command3->setGeometry(bodyRect(6000, 5160, 2655, 975));

    xpProgress1 = new QProgressBar(b);
    xpProgress1->setObjectName(QStringLiteral("xpProgress1"));
    xpProgress1->setGeometry(bodyRect(240, 6300, 8415, 255));
    xpProgress1->setTextVisible(false);

    // activated comes from a choice by the user and not from setCurrentIndex, so the jump back in
    // placeChosen does not call placeChosen again.
    connect(Drive1, &QComboBox::activated, this, &datensicherung1::placeChosen);
    connect(Dir1, &FolderList::pathChanged, this, &datensicherung1::folderChanged);
    // Both signals are needed: the arrow keys move the current row without a click, and a
    // Ctrl+click can take the selection away while the current row stays the same.
    connect(File1, &QListWidget::itemClicked, this, &datensicherung1::updateButtons);
    connect(File1, &QListWidget::currentItemChanged, this, &datensicherung1::updateButtons);
    connect(Command1, &QPushButton::clicked, this, &datensicherung1::Datensicherung_anlegen);
    connect(Command2, &QPushButton::clicked, this, &datensicherung1::Ruecksicherung_starten);
    connect(Command4, &QPushButton::clicked, this, &datensicherung1::Sicherung_loeschen);
    connect(Command3, &QPushButton::clicked, this, &datensicherung1::reject);
}

void datensicherung1::buildFooter()
{
    QWidget* f = footer();
    xpCheck2 = new QCheckBox(QStringLiteral("Datensicherung direkt an den Hersteller senden"), f);
    xpCheck2->setObjectName(QStringLiteral("xpCheck2"));
    QFont bold = xpCheck2->font();
    bold.setBold(true);
    xpCheck2->setFont(bold);
    // Footer places count from the footer's own top, so they go through twipsRect directly and not
    // through bodyRect.
    xpCheck2->setGeometry(twipsRect(4200, 90, 4545, 315));
    xpCheck2->setAutoFillBackground(false);

    Label1 = new QLabel(QStringLiteral("Geben Sie hier bitte Ihre E-Mail-Adresse ein:"), f);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(twipsRect(1080, 450, 3735, 285));

    ds_EMAIL = new TextBox(f);
    ds_EMAIL->setObjectName(QStringLiteral("ds_EMAIL"));
    ds_EMAIL->setGeometry(twipsRect(4920, 450, 3735, 285));

    // Label and address field are visible only while the box is ticked; the constructor hides them
    // to match its unticked start.
    connect(xpCheck2, &QCheckBox::toggled, this, [this](bool on) {
        Label1->setVisible(on);
        ds_EMAIL->setVisible(on);
        if (on)
            ds_EMAIL->setFocus();
    });
}

// Works in pixels on the controls already placed, and changes the fixed size set by the
// constructor if the banner needs more height.
void datensicherung1::fitTexts()
{
    // Places and sizes were laid out for one font; with a wider one the check boxes move left
    // and the banner grows, so that every text reads whole.
    const int right = twips(kClientWidth - 90);
    for (QCheckBox* box : {xpCheck1, xpCheck2}) {
        QRect r = box->geometry();
        const int wanted = box->sizeHint().width();
        // At 15 twips to the pixel, right is 577 and xpCheck1 starts at 400. A text wanting 200
        // pixels would end at 600, so the box moves to 377. One wider than the whole window starts
        // at 0 and is limited to right.
        if (r.left() + wanted > right)
            r.moveLeft(std::max(0, right - wanted));
        r.setWidth(std::min(wanted, right - r.left()));
        box->setGeometry(r);
    }
    // Stretches the label from the left margin up to just before the address field. The rectangle
    // is built from two corners, and bottom() is the last row inside it, so the height stays as it
    // was.
    Label1->setGeometry(
        QRect(QPoint(twips(120), Label1->y()), QPoint(ds_EMAIL->x() - twips(120), Label1->geometry().bottom())));
    const QMargins m = banner()->layout()->contentsMargins();
    // The width left for the hint beside the icon. The height of a wrapped text depends on it, so
    // it must be known before needed is worked out.
    const int hintWidth =
        twips(kClientWidth) - bannerIcon()->width() - banner()->layout()->spacing() - m.left() - m.right();
    const int needed = m.top() + m.bottom() + bannerTitle()->sizeHint().height() + twips(60) * 2 + 1
                       + bannerHint()->heightForWidth(hintWidth);
    // Never negative, so the banner does not shrink below its planned height. With 81 pixels
    // planned and 95 needed, banner and window both grow by 14, and the body keeps its height.
    const int grow = std::max(0, needed - twips(kBannerHeight));
    banner()->setFixedHeight(twips(kBannerHeight) + grow);
    setFixedSize(twips(kClientWidth), twips(kClientHeight) + grow);
}

// The item data of an entry holds the path that placeChosen opens; the text is for reading only.
void datensicherung1::fillPlaces()
{
    Drive1->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirHomeIcon);
    const QIcon drive = style()->standardIcon(QStyle::SP_DriveHDIcon);
    Drive1->addItem(style()->standardIcon(QStyle::SP_DirIcon),
                    QStringLiteral("Glycora-Ordner (%1)").arg(native(AppPaths::baseFolder())), AppPaths::baseFolder());
    Drive1->addItem(folder, QStringLiteral("Persönlicher Ordner (%1)").arg(native(QDir::homePath())), QDir::homePath());
    // Removable media and other disks, where backups belong.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // The root is left out here because it gets its own entry at the end of the list.
        if (!volume.isValid() || !volume.isReady() || root == QLatin1String("/"))
            continue;
        // Keeps mounts below the usual folders for removable and extra disks: "/media/stick" is
        // listed, "/boot" is not.
        if (!root.startsWith(QLatin1String("/media/")) && !root.startsWith(QLatin1String("/mnt/"))
            && !root.startsWith(QLatin1String("/run/media/")))
            continue;
        const QString name = volume.displayName().isEmpty() ? root : volume.displayName();
        Drive1->addItem(drive, QStringLiteral("%1 (%2)").arg(name, native(root)), root);
    }
    Drive1->addItem(drive, QStringLiteral("Dateisystem (/)"), QStringLiteral("/"));
    Drive1->setCurrentIndex(0);
    // The entry to fall back to when a place cannot be read. Index 0 is the base folder, which the
    // constructor opens right after this.
    m_placeIndex = 0;
}

// Drive1 has already switched to the new entry when this runs, so a failed setPath must switch it
// back to m_placeIndex. Moving on inside Dir1 does not change Drive1: it shows the place last
// opened through it, not the current folder.
void datensicherung1::placeChosen(int index)
{
    const QString path = Drive1->itemData(index).toString();
    if (Dir1->setPath(path)) {
        m_placeIndex = index;
        return;
    }
    // A place that cannot be read (a removed stick, a missing disk): say so, stay where we were.
    Drive1->setCurrentIndex(m_placeIndex);
    Dialogs::instance().message(this, Dialogs::Warning, QStringLiteral("Datensicherung"),
                                QStringLiteral("Der Ort „%1“ kann nicht gelesen werden.\n\nBitte legen Sie den "
                                               "Datenträger ein oder wählen Sie einen anderen Ort.")
                                    .arg(native(path)));
}

void datensicherung1::folderChanged()
{
    dateienAktualisieren();
}

// Rebuilds the list from the disk. It also runs at the end of a backup or restore while the window
// is still busy; updateButtons then does nothing, and setBusy(false) makes up for it.
void datensicherung1::dateienAktualisieren()
{
    // The name is remembered because clear() deletes the items. If the file is still there it is
    // selected again, otherwise no row is.
    const QString selected = File1->currentItem() ? File1->currentItem()->text() : QString();
    File1->clear();
    // Before the listing, so that the list shows the folder as this call leaves it.
    Sicherung::Reste_entfernen(Dir1->path());
    QDir dir(Dir1->path());
    dir.setNameFilters({QStringLiteral("*.dsi")});
    // Hidden also brings up containers whose name starts with a dot.
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString& name : dir.entryList()) {
        auto* item = new QListWidgetItem(icon, name, File1);
        if (name == selected)
            File1->setCurrentItem(item);
    }
    updateButtons();
}

void datensicherung1::updateButtons()
{
    // While busy both buttons must stay disabled, whatever the list signals; setBusy(false) calls
    // this again.
    if (m_busy)
        return;
    // A row can be current without being selected, so both are asked, as in gewaehlterContainer.
    const bool selected = File1->currentItem() && File1->currentItem()->isSelected();
    Command2->setEnabled(selected);
    Command4->setEnabled(selected);
}

QString datensicherung1::containerPfad() const
{
    return joined(Dir1->path(), Sicherung::Sicherungsname(xpCheck1->isChecked() ? Datumsstempel : QString()));
}

QString datensicherung1::gewaehlterContainer() const
{
    QListWidgetItem* item = File1->currentItem();
    return item && item->isSelected() ? joined(Dir1->path(), item->text()) : QString();
}

QString datensicherung1::sicherheitsordner() const
{
    const QString base = AppPaths::baseFolder();
    return QFileInfo(base).isWritable() ? base : Zielordner;
}

// The flag is changed first, as updateButtons returns early while it is set. On release the loop
// enables Command2 and Command4 too, and updateButtons then disables them again if no container is
// selected.
void datensicherung1::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget* w : std::initializer_list<QWidget*>{Drive1, Dir1, File1, Command1, xpCheck1, Command2, Command4,
                                                      Command3, xpCheck2, ds_EMAIL})
        w->setEnabled(!busy);
    if (!busy)
        updateButtons();
}

void datensicherung1::progress(int done, int total)
{
    // Whole percent, rounded down: 3 of 8 gives 300 / 8 = 37. A total of 0 counts as finished, and
    // a done beyond total stops at 100.
    const int value = total > 0 ? qMin(100, done * 100 / total) : 100;
    // Many small steps fall on the same percent; they return here without the cost of handling
    // events.
    if (value == xpProgress1->value())
        return;
    xpProgress1->setValue(value);
    // Repaint only: every control that could start something is disabled meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Writes the container, reports, and then either ends or hands over to Sicherung_senden. The
// window is made busy before anything else, because progress handles events in the middle of the
// writing.
void datensicherung1::Datensicherung_anlegen()
{
    if (m_busy)
        return;
    setBusy(true);
    xpProgress1->setValue(0);
    xpProgress1->show();
    // Worked out once, so the message afterwards names the very file that was written.
    const QString path = containerPfad();
    bool ok = false;
    {
        // The inner block ends the wait cursor before the success message opens.
        WaitCursor wait;
        ok = guarded(
            [&] {
                Sicherung::Sicherung_schreiben(Sicherung::Pfade(Zielordner), path,
                                               [this](int done, int total) { progress(done, total); });
            },
            ReportKind::Box, this);
    }
    xpProgress1->hide();
    xpProgress1->setValue(0);
    // guarded has already shown the error, so all that remains is to release the window.
    if (!ok) {
        backupFertig();
        return;
    }
    Dialogs::instance().message(this, Dialogs::Information, QStringLiteral("Datensicherung"),
                                QStringList{QStringLiteral("Die Datensicherung wurde unter:"), QString(), native(path),
                                            QString(),
                                            QStringLiteral("angelegt. Aus diesem Verzeichnis können Sie später die"),
                                            QStringLiteral("Rücksicherung vornehmen.")}
                                    .join(QLatin1Char('\n')));
    dateienAktualisieren();
    if (xpCheck2->isChecked()) {
        // Still busy at this point: from here on Sicherung_senden has the duty to reach
        // backupFertig.
        Sicherung_senden();
        return;
    }
    backupFertig();
}

void datensicherung1::backupFertig()
{
    setBusy(false);
    xpProgress1->setValue(0);
}

// Asks for consent, then checks in turn the date box, the address, the mail account and the
// sender. Each refusal releases the window and returns; the backup itself stays on the disk. A new
// check has to do the same, or the window could no longer be closed.
void datensicherung1::Sicherung_senden()
{
    Dialogs& d = Dialogs::instance();
    const int answer =
        d.message(this, Dialogs::Question, QStringLiteral("Datensicherung senden"),
                  QStringList{QStringLiteral("Ihre Datensicherung wurde angelegt."), QString(),
                              QStringLiteral("Wenn Sie nun auf <OK> klicken, dann wird Ihre Datensicherung per"),
                              QStringLiteral("E-Mail an uns gesendet. Achten Sie bitte unbedingt auf die richtige"),
                              QStringLiteral("Schreibweise Ihrer E-Mail-Adresse."), QString(),
                              QStringLiteral("Sollten Sie die Datensicherung nicht senden wollen, dann klicken Sie"),
                              QStringLiteral("bitte auf die Schaltfläche <Abbrechen>.")}
                      .join(QLatin1Char('\n')),
                  Dialogs::Ok | Dialogs::Cancel, Dialogs::Ok);
    if (answer != Dialogs::Ok) {
        backupFertig();
        return;
    }
    // A dated container is never mailed: the plain one in this folder may be an older backup.
    if (xpCheck1->isChecked()) {
        d.message(this, Dialogs::NoIcon, kTitle, QStringLiteral("Bitte das Datum deaktivieren!"));
        backupFertig();
        return;
    }
    const QString notSent = QStringLiteral("\n\nDie Datensicherung wurde nicht gesendet.");
    const QString problem = Sicherungsmail::adressProblem(ds_EMAIL->Text());
    if (!problem.isEmpty()) {
        d.message(this, Dialogs::Warning, QStringLiteral("Datensicherung senden"), problem + notSent);
        // Released before setFocus, since the address field is disabled while busy and a disabled
        // widget does not take the focus.
        backupFertig();
        ds_EMAIL->setFocus();
        return;
    }
    const MakerMailAccountLoad load = Sicherungsmail::Sicherung_Mailkonto_laden();
    if (!load.account.isComplete()) {
        d.message(this, Dialogs::Warning, QStringLiteral("Datensicherung senden"),
                  (load.hint.isEmpty() ? QStringLiteral("Das Mailkonto für Datensicherungen ist in dieser Installation "
                                                        "nicht eingerichtet.")
                                       : load.hint)
                      + notSent);
        backupFertig();
        return;
    }
    BackupMailSender* sender = BackupMailSender::instance();
    if (!sender) {
        d.message(this, Dialogs::Warning, QStringLiteral("Datensicherung senden"),
                  QStringLiteral("Der E-Mail-Versand steht in dieser Installation nicht zur Verfügung.") + notSent);
        backupFertig();
        return;
    }
    // Asks for the name without a stamp. That is the file just written, because the date box has
    // to be off to get here and stays disabled meanwhile.
    const BackupMail mail =
        Sicherungsmail::erstellen(load.account, ds_EMAIL->Text(), joined(Dir1->path(), Sicherung::Sicherungsname()));
    // The answer may arrive after the dialog is gone. The pointer is null by then and the result
    // is dropped, but the override cursor belongs to the application and is restored in either
    // case.
    QPointer<datensicherung1> self(this);
    // The backup's state (buttons disabled, no closing) lasts until the sender has answered.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const bool started = guarded(
        [&] {
            sender->send(mail, [self](const BackupMailResult& result) {
                QGuiApplication::restoreOverrideCursor();
                if (self)
                    self->sendeErgebnis(result);
            });
        },
        ReportKind::Box, this);
    // Sending did not start, so cursor and window are released here instead of in the callback.
    // Only one of the two may do it, since each restore takes one cursor off the stack.
    if (!started) {
        QGuiApplication::restoreOverrideCursor();
        backupFertig();
    }
}

// Runs from the sender's callback. guarded keeps an exception from a message box out of the
// sender, and backupFertig stands outside it so that the window is released even then.
void datensicherung1::sendeErgebnis(const BackupMailResult& result)
{
    guarded(
        [&] {
            Dialogs& d = Dialogs::instance();
            switch (result.outcome) {
            case BackupMailResult::ConnectFailed:
                d.message(this, Dialogs::NoIcon, kTitle,
                          QStringLiteral("Fehler beim Verbinden mit dem Mailserver\n") + result.errorText);
                break;
            case BackupMailResult::SendFailed:
                d.message(this, Dialogs::NoIcon, kTitle,
                          QStringLiteral("Fehler beim Versenden der Nachricht\n") + result.errorText);
                break;
            case BackupMailResult::Sent:
                d.message(this, Dialogs::Information, QStringLiteral("E-Mail gesendet"),
                          QStringList{QStringLiteral("Vielen Dank!"), QString(),
                                      QStringLiteral("Wir haben Ihre Datensicherung per E-Mail erhalten und werden "),
                                      QStringLiteral("diese schnellstens bearbeiten.")}
                              .join(QLatin1Char('\n')));
                break;
            }
        },
        ReportKind::Box, this);
    backupFertig();
}

// Needs no backup window, just the data folder. An empty text means there is nothing to tell; the
// restore is marked as reported all the same.
void Ruecksicherung_beim_Start(const QString& datenordner, QWidget* parent)
{
    const QString text = Sicherung::Ruecksicherung_vollenden(datenordner);
    if (!text.isEmpty())
        Dialogs::instance().message(parent, Dialogs::Information, QStringLiteral("Rücksicherung"), text);
    // Only now: a crash before the message was read leaves it to the next start.
    Sicherung::Ruecksicherung_gemeldet(datenordner);
}

// Goes through choice, check, question, restore and report in that order. The window becomes busy
// only after a Yes, so the earlier exits have nothing to release.
void datensicherung1::Ruecksicherung_starten()
{
    if (m_busy)
        return;
    Dialogs& d = Dialogs::instance();
    const QString path = gewaehlterContainer();
    if (path.isEmpty()) {
        d.message(this, Dialogs::Information, QStringLiteral("Rücksicherung"),
                  QStringLiteral("Bitte wählen Sie zuerst in der Liste eine Sicherungsdatei aus."));
        return;
    }
    // The container is checked whole before the question, so a damaged one is refused at once.
    int files = 0;
    // The wait cursor is local to the try block, so it is gone before a handler opens its box.
    try {
        WaitCursor wait;
        // The number of entries found by the check is the file count named in the question.
        files = int(Sicherung::Sicherung_pruefen(path).size());
        Sicherung::Schreibschutz_pruefen(Zielordner);
    } catch (const AppError& e) {
        Fehlerbox_anzeigen(e.number(), e.description() + QStringLiteral("\nIhre Daten wurden nicht verändert."), this);
        return;
    } catch (...) {
        reportException(std::current_exception(), ReportKind::Box, this);
        return;
    }
    // Chosen once, so the folder named in the question is also the one the restore writes the
    // safety copy to.
    const QString safetyFolder = sicherheitsordner();
    const int answer = d.message(
        this, Dialogs::Question, QStringLiteral("Rücksicherung"),
        QStringList{QStringLiteral("Wollen Sie Ihre Daten wirklich durch die Datensicherung:"), QString(), native(path),
                    QString(),
                    QStringLiteral("ersetzen? Sie enthält %1. Ihre jetzigen Daten werden vorher in")
                        .arg(files == 1 ? QStringLiteral("1 Datei") : QStringLiteral("%1 Dateien").arg(files)),
                    QStringLiteral("einer eigenen Sicherungsdatei im Ordner %1 aufbewahrt.").arg(native(safetyFolder))}
            .join(QLatin1Char('\n')),
        Dialogs::Yes | Dialogs::No, Dialogs::No);
    if (answer != Dialogs::Yes)
        return;

    setBusy(true);
    xpProgress1->setValue(0);
    xpProgress1->show();
    // Set only when the restore returns normally, and therefore read only when ok is true.
    QString safetyPath;
    bool ok = false;
    {
        WaitCursor wait;
        ok = guarded(
            [&] {
                safetyPath = Sicherung::Sicherung_zuruecklesen(path, Zielordner, safetyFolder,
                                                               [this](int done, int total) { progress(done, total); });
            },
            ReportKind::Box, this);
    }
    xpProgress1->hide();
    xpProgress1->setValue(0);
    if (ok)
        d.message(this, Dialogs::Information, QStringLiteral("Rücksicherung"),
                  QStringList{QStringLiteral("Die Rücksicherung Ihrer Daten war erfolgreich."), QString(),
                              QStringLiteral("Ihre bisherigen Daten wurden vorher gesichert unter:"), QString(),
                              native(safetyPath), QString(),
                              QStringLiteral("Die zurückgesicherten Daten werden jetzt neu eingelesen.")}
                      .join(QLatin1Char('\n')));
    // Told, by that message or by the error box: the next start has nothing more to say.
    Sicherung::Ruecksicherung_gemeldet(Zielordner);
    if (ok) {
        // Whoever shows the data loads them now, before anything could write the old ones back.
        emit datenZurueckgesichert();
        // The safety copy may lie in the folder shown, so the list is read again.
        dateienAktualisieren();
    }
    // Released only after the signal, so that directly connected receivers have reloaded before
    // another operation can start.
    setBusy(false);
}

// Deletes the selected container after a question. This is one quick call without progress, so the
// window is not made busy.
void datensicherung1::Sicherung_loeschen()
{
    if (m_busy)
        return;
    const QString path = gewaehlterContainer();
    if (path.isEmpty())
        return;
    const int answer = Dialogs::instance().message(this, Dialogs::Question, QStringLiteral("Sicherungsdatei löschen"),
                                                   QStringList{QStringLiteral("Sind Sie sicher, dass Sie die Datei:"),
                                                               QString(), native(path), QString(),
                                                               QStringLiteral("von Ihrem Datenträger löschen wollen?")}
                                                       .join(QLatin1Char('\n')),
                                                   Dialogs::Yes | Dialogs::No, Dialogs::No);
    if (answer != Dialogs::Yes)
        return;
    QFile file(path);
    if (!file.remove())
        Fehlerbox_anzeigen(AppError::PathFileAccess,
                           QStringLiteral("Die Sicherungsdatei konnte nicht gelöscht werden (%1): %2")
                               .arg(file.errorString(), native(path)),
                           this);
    // Also after a failure: a file that has meanwhile vanished from the disk then leaves the list
    // too.
    dateienAktualisieren();
}

// Escape would make a dialog call reject. While busy it is accepted here, so it goes no further.
void datensicherung1::keyPressEvent(QKeyEvent* event)
{
    if (m_busy && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    DialogFrame::keyPressEvent(event);
}

void datensicherung1::closeEvent(QCloseEvent* event)
{
    // A running backup, restore or mail finishes first.
    if (m_busy) {
        event->ignore();
        return;
    }
    DialogFrame::closeEvent(event);
}

// Command3 ends here as well, and a caller reaching it while busy is turned away. Closing the
// window by its frame is held back separately in closeEvent.
void datensicherung1::reject()
{
    if (m_busy)
        return;
    DialogFrame::reject();
}
