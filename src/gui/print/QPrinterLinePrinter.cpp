#include "gui/print/QPrinterLinePrinter.h"

#include "gui/widgets/Dialogs.h"

#include <QPageLayout>
#include <QPrinter>

QPrinterLinePrinter::QPrinterLinePrinter(QPrinter* printer, const QString& title) : PaintedLinePrinter(printer)
{
    // Set before the first page: the job is named when painting begins.
    printer->setDocName(title);
}

void QPrinterLinePrinter::einrichten(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Portrait);
    // The columns were laid out for a printable width of about 19.5 cm: column 110 with its
    // entry, or a rule of 90 underscores from column 10, must still fit on an A4 page.
    printer.setPageMargins(QMarginsF(8, 10, 5, 10), QPageLayout::Millimeter);
}

bool QPrinterLinePrinter::Drucker_waehlen(QPrinter& printer, QWidget* parent)
{
    return Dialogs::instance().printDialog(parent, &printer);
}
