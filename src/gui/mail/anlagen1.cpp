/*
 * Lets the user add files to a list of attachments and remove them. The paths exist only as the
 * texts of the list widget: the constructor fills it, the two click handlers change its rows, and
 * attachments() reads them back. The caller's list is not touched, so the caller has to fetch the
 * result itself after the dialogue closes. updateButtons() ties the delete button to the
 * selection.
 */
#include "gui/mail/anlagen1.h"

#include "gui/widgets/Artwork.h"
#include "gui/widgets/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

anlagen1::anlagen1(const QStringList& attachments, QWidget* parent) : DialogFrame(parent, true, true)
{
    setObjectName(QStringLiteral("anlagen1"));
    setWindowTitle(QStringLiteral("E-Mail-Anlagen"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setBanner(
        QIcon(Artwork::envelope(64)), QStringLiteral("E-Mail Anlagen verwalten, hinzufügen und entfernen"),
        QStringLiteral("Wenn Sie Dateianlagen an Ihre E-Mail hängen möchten, dann können Sie dies hier erledigen. "
                       "Zum Hinzufügen von Anlagen klicken Sie auf den Button \"Anlage hinzufügen\"."));

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(twips(120), twips(90), twips(120), twips(90));
    lstAttachments = new QListWidget(body());
    lstAttachments->setObjectName(QStringLiteral("lstAttachments"));
    lstAttachments->addItems(attachments);
    layout->addWidget(lstAttachments);

    cmdAttachmentAdd = addFooterButton(QStringLiteral("&Anlage hinzufügen"), QStringLiteral("cmdAttachmentAdd"));
    Command6 = addFooterButton(QStringLiteral("Anlage &löschen"), QStringLiteral("Command6"));
    Command1 = addFooterButton(QStringLiteral("&Schließen"), QStringLiteral("Command1"), true);
    for (QPushButton* b : {cmdAttachmentAdd, Command6, Command1})
        b->setMinimumWidth(twips(1800));
    // Filling the list selects nothing, so there is nothing to delete until the user picks a row.
    Command6->setEnabled(false);

    connect(cmdAttachmentAdd, &QPushButton::clicked, this, &anlagen1::cmdAttachmentAdd_Click);
    connect(Command6, &QPushButton::clicked, this, &anlagen1::Command6_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(lstAttachments, &QListWidget::itemSelectionChanged, this, &anlagen1::updateButtons);
    // The three-line hint needs a taller banner in our font.
    banner()->setFixedHeight(twips(1275));
    setFixedSizeTwips(8460, 4230);
}

// Gives the paths in the order shown, or an empty list when no row is left.
QStringList anlagen1::attachments() const
{
    QStringList out;
    for (int i = 0; i < lstAttachments->count(); ++i)
        out << lstAttachments->item(i)->text();
    return out;
}

void anlagen1::cmdAttachmentAdd_Click()
{
    // The file dialogue opens in the folder of the last entry, so several files from one place are
    // quickly added. After "/home/x/brief.pdf" it starts in "/home/x"; with an empty list it
    // starts in the home directory.
    const QString start = lstAttachments->count() > 0
                              ? QFileInfo(lstAttachments->item(lstAttachments->count() - 1)->text()).absolutePath()
                              : QDir::homePath();
    const QString file = Dialogs::instance().openFileName(this, QStringLiteral("Anlage hinzufügen"), start,
                                                          QStringLiteral("alle Dateien (*)"));
    if (file.isEmpty())
        return;
    // Stored absolute and without "." or ".." parts, so the entry does not depend on the current
    // directory: "/a/b/../c.txt" becomes "/a/c.txt".
    lstAttachments->addItem(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
    lstAttachments->setCurrentRow(lstAttachments->count() - 1);
    updateButtons();
}

void anlagen1::Command6_Click()
{
    const int row = lstAttachments->currentRow();
    // A list can have a current row that is not selected. Checking both keeps an entry from
    // vanishing that is not highlighted.
    if (row < 0 || !lstAttachments->currentItem() || !lstAttachments->currentItem()->isSelected())
        return;
    // takeItem() hands the item over to the caller, so it must be deleted here.
    delete lstAttachments->takeItem(row);
    // Selects the neighbour, so repeated clicks delete one entry after another. With three rows,
    // deleting row 2 leaves two and qMin(2, 1) selects row 1; deleting row 0 selects the new row
    // 0.
    if (lstAttachments->count() == 0)
        lstAttachments->clearSelection();
    else
        lstAttachments->setCurrentRow(qMin(row, lstAttachments->count() - 1));
    updateButtons();
}

void anlagen1::updateButtons()
{
    Command6->setEnabled(!lstAttachments->selectedItems().isEmpty());
}
