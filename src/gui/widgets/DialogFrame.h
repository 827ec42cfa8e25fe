#pragma once

#include "gui/widgets/Twips.h"

#include <QDialog>
#include <QIcon>

class QHBoxLayout;
class QLabel;
class QPushButton;
class GradientFooter;

// The common look of the program's dialogs: an optional white banner at the top (`Picture1`
// with icon `Image1`, bold title `Label3`, line `Line1`, blue hint `Label4`), the dialog's own
// content in body(), and an optional gradient footer `picBottom` with its separator `Line2` and
// buttons at the right. Esc closes the dialog unless setEscapeCloses(false).
class DialogFrame : public QDialog {
    Q_OBJECT
public:
    explicit DialogFrame(QWidget* parent = nullptr, bool banner = true, bool footer = true);

    // A null icon gives the program's own dialog icon.
    void setBanner(const QIcon& icon, const QString& title, const QString& hint);
    QWidget* body() const { return m_body; }

    // A footer button, right-aligned, in the order added (the last one rightmost).
    QPushButton* addFooterButton(const QString& text, const QString& objectName, bool isDefault = false);
    // A footer button at a fixed place (x in twips), for dialogs whose buttons share a spot.
    // It is never the default button, so Enter in a box does not close the dialog.
    QPushButton* placeFooterButton(const QString& text, const QString& objectName, int xTwips, bool bold);

    void setEscapeCloses(bool on) { m_escapeCloses = on; }
    bool escapeCloses() const { return m_escapeCloses; }

    // Fixed client size in twips.
    void setFixedSizeTwips(int width, int height);
    void setFooterHeightTwips(int height);

    QWidget* banner() const { return m_banner; }
    QLabel* bannerIcon() const { return m_bannerIcon; }
    QLabel* bannerTitle() const { return m_bannerTitle; }
    QLabel* bannerHint() const { return m_bannerHint; }
    GradientFooter* footer() const { return m_footer; }

    // The program's own dialog icon (drawn, not shipped).
    static QIcon defaultIcon();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_banner = nullptr;
    QLabel* m_bannerIcon = nullptr;
    QLabel* m_bannerTitle = nullptr;
    QLabel* m_bannerHint = nullptr;
    QWidget* m_body = nullptr;
    GradientFooter* m_footer = nullptr;
    QHBoxLayout* m_footerButtons = nullptr;
    bool m_escapeCloses = true;
};
