#pragma once

#include "gui/widgets/DialogFrame.h"

#include <QStringList>

class QListWidget;
class QPushButton;

// "E-Mail-Anlagen": edits a copy of the composer's attachment list. The caller takes
// attachments() back only when the dialog was closed by "&Schließen" (Accepted); Esc and the
// close box leave the composer's list as it was.
class anlagen1 : public DialogFrame {
    Q_OBJECT
public:
    explicit anlagen1(const QStringList& attachments, QWidget* parent = nullptr);

    QStringList attachments() const;

    void cmdAttachmentAdd_Click();
    void Command6_Click();

    QListWidget* lstAttachments = nullptr;
    QPushButton* cmdAttachmentAdd = nullptr; // "&Anlage hinzufügen"
    QPushButton* Command6 = nullptr;         // "Anlage &löschen"
    QPushButton* Command1 = nullptr;         // "&Schließen"

private:
    void updateButtons();
};
