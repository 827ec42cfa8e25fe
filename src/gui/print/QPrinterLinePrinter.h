#pragma once

#include "base/print/PaintedLinePrinter.h"

class QPrinter;
class QWidget;

// The printout on the printer the user chose (QPrinter, which also writes PDF files).
class QPrinterLinePrinter : public PaintedLinePrinter {
public:
    // printer is not owned; title names the print job (and a PDF file's document).
    QPrinterLinePrinter(QPrinter* printer, const QString& title);

    // A printer made ready for the printout: portrait, margins that hold the widest columns.
    static void einrichten(QPrinter& printer);
    // Shows the print dialog for the printer; false when the user cancelled it.
    static bool Drucker_waehlen(QPrinter& printer, QWidget* parent);
};
