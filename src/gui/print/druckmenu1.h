#pragma once

#include "base/print/Bericht.h"
#include "gui/widgets/BackgroundJob.h"
#include "gui/widgets/DialogFrame.h"

#include <QVector>

#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class TextBox;
class clsPDF;

// The print menu: which sections to print, all days or the last N, free remarks, and the output
// (the printer, or a PDF document). Each opening starts from the state below; what the user sets
// holds across any number of printouts until the window closes.
class druckmenu1 : public DialogFrame {
    Q_OBJECT
public:
    explicit druckmenu1(Bericht::Quellen quellen, QWidget* parent = nullptr);
    ~druckmenu1() override;

    QLabel* Label1 = nullptr;
    QVector<QRadioButton*> xpOption1; // 0 "Drucker", 1 "PDF-Datei"
    QPushButton* Command1 = nullptr;  // "&Drucken"
    QPushButton* Command2 = nullptr;  // "&Abbrechen"
    QLabel* Label2 = nullptr;
    QVector<QCheckBox*> xpCheck1; // the six sections, by section number
    QRadioButton* optAlle = nullptr;
    QRadioButton* optTage = nullptr;
    TextBox* txtTage = nullptr;
    QFrame* Line3D1 = nullptr;
    TextBox* sevBemerkung = nullptr;

    // Value of a section box: 0 unchecked, any other value checked. A caller may preset boxes
    // (the main window's print buttons set -1) before it shows the window.
    int xpCheck1Value(int abschnitt) const;
    void setXpCheck1(int abschnitt, int value);

    // What the controls say now.
    Bericht::Auftrag auftrag() const;

    void Command1_Click();
    // The printout on the printer: day-count check, printer choice, the sections.
    void Bericht_drucken();
    // The same printout as a PDF document, saved where the user says.
    void PDF_erzeugen();

    // While a PDF document is made, "Abbrechen", Esc and closing the window cancel it.
    void reject() override;

    // Where printer output goes; tests hand in a QPrinter that writes a PDF file. Empty: the
    // system's printers.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    static void setPrinterFactory(PrinterFactory factory);
    // Tests: runs on the PDF document's own thread after each finished page, before the page
    // gives a cancel its chance. Empty: nothing.
    static void setPageHook(std::function<void()> hook);

private:
    void buildBody();
    void fitToFont();
    void xpCheck1_Click(bool focusRemarks);
    // The day-count check; false (after its message) when the printout must not run.
    bool tageGeprueft();

    Bericht::Quellen m_quellen;
    std::unique_ptr<QPrinter> m_printer; // kept while the window is open: the user's choice holds
    std::unique_ptr<clsPDF> pdf;
    QVector<int> m_values;
    BackgroundJob::Control* m_lauf = nullptr; // the PDF document being made, if any
};
