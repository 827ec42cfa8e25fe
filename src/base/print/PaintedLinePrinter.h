#pragma once

#include "base/print/LineFlowPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

class QPagedPaintDevice;

// The printout painted on a paged device (a printer, a PDF writer): one QPainter, begun with the
// first output, so a printout without any output produces no document at all.
class PaintedLinePrinter : public LineFlowPrinter {
public:
    explicit PaintedLinePrinter(QPagedPaintDevice* device); // not owned
    ~PaintedLinePrinter() override;

    void Seite_umbrechen() override;
    void Druck_beenden() override;

    // Pages begun so far.
    int pageCount() const { return m_pages; }

    // The average character width the way the layout was measured: the weighted mean of the
    // lower-case letters and the space (the classic font-table average), in the metrics' unit.
    static double classicAverageWidth(const QFontMetricsF& metrics);

protected:
    void fontChanged() override;
    double columnWidth() override;
    double textWidth(const QString& text) override;
    double lineWidth() override;
    void startLine() override;
    void put(double x, const QString& text) override;
    void finishLine() override;

private:
    struct Measures {
        QFont font;
        QFontMetricsF metrics{QFont()};
        double average = 0;
        double lineHeight = 0;
        double ascent = 0;
    };
    void begin();
    const Measures& measures();

    // Keeps the heap's large blocks for the time of a printout (see the .cpp).
    class LargeBlocks {
    public:
        void keep();
        void release();
        ~LargeBlocks() { release(); }

    private:
        bool m_kept = false;
    };

    QPagedPaintDevice* m_device;
    LargeBlocks m_largeBlocks; // before the painter, so it is released after the painter ends
    QPainter m_painter;
    QHash<QString, Measures> m_measures; // by font key: styles change every few lines
    const Measures* m_current = nullptr;
    double m_y = 0;
    bool m_begun = false;
    bool m_breakPending = false;
    bool m_pageUsed = false;
    int m_pages = 0;
};
