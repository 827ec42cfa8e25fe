#include "base/print/PaintedLinePrinter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#ifdef __GLIBC__
// Printouts running at the same time.
int g_printouts = 0;
constexpr int kDefaultThreshold = 128 * 1024; // glibc's own starting value for both
#endif

// Weights per thousand of the letters a to z and the space, as the classic font tables average
// them; the Windows printer measured its columns with this average.
constexpr int kWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                              56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
constexpr int kSpaceWeight = 166;

QString fontKey(const LinePrinter::Font& f)
{
    return QStringLiteral("%1|%2|%3%4%5")
        .arg(f.name)
        .arg(f.size)
        .arg(int(f.bold))
        .arg(int(f.italic))
        .arg(int(f.underline));
}

} // namespace

PaintedLinePrinter::PaintedLinePrinter(QPagedPaintDevice* device) : m_device(device) {}

// Qt's PDF engine (which a QPrinter writing a file uses too) compresses every page through two
// buffers of ten megabytes, taken and given back page by page. glibc returns such blocks to the
// system at once and maps them anew for the next page; the page faults and TLB flushes cost
// several times the page itself, and more the larger the process. During a printout large
// blocks are served from the heap and stay there; afterwards the thresholds go back and the
// heap is trimmed once. The output is the same either way.
void PaintedLinePrinter::LargeBlocks::keep()
{
#ifdef __GLIBC__
    if (m_kept)
        return;
    m_kept = true;
    if (g_printouts++ == 0) {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }
#endif
}

void PaintedLinePrinter::LargeBlocks::release()
{
#ifdef __GLIBC__
    if (!m_kept)
        return;
    m_kept = false;
    if (--g_printouts == 0) {
        mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
        mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
        malloc_trim(0);
    }
#endif
}

PaintedLinePrinter::~PaintedLinePrinter()
{
    if (m_painter.isActive())
        m_painter.end();
}

double PaintedLinePrinter::classicAverageWidth(const QFontMetricsF& metrics)
{
    double sum = kSpaceWeight * metrics.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < 26; ++i)
        sum += kWeights[i] * metrics.horizontalAdvance(QLatin1Char(char('a' + i)));
    return sum / 1000.0;
}

const PaintedLinePrinter::Measures& PaintedLinePrinter::measures()
{
    if (m_current)
        return *m_current;
    const QString key = fontKey(font());
    auto it = m_measures.find(key);
    if (it == m_measures.end()) {
        Measures m;
        m.font = QFont(font().name);
        m.font.setPointSizeF(font().size);
        m.font.setBold(font().bold);
        m.font.setItalic(font().italic);
        m.font.setUnderline(font().underline);
        // No hinting: positions scale with the page, whatever the device's resolution.
        m.font.setHintingPreference(QFont::PreferNoHinting);
        m.metrics = QFontMetricsF(m.font, m_device);
        const QFontMetricsF& metrics = m.metrics;
        m.average = classicAverageWidth(metrics);
        m.lineHeight = metrics.lineSpacing();
        m.ascent = metrics.ascent();
        it = m_measures.insert(key, m);
    }
    m_current = &it.value();
    return *m_current;
}

void PaintedLinePrinter::fontChanged()
{
    m_current = nullptr;
    if (m_painter.isActive())
        m_painter.setFont(measures().font);
}

double PaintedLinePrinter::columnWidth()
{
    return measures().average;
}

double PaintedLinePrinter::textWidth(const QString& text)
{
    return measures().metrics.horizontalAdvance(text);
}

double PaintedLinePrinter::lineWidth()
{
    return m_device->width();
}

void PaintedLinePrinter::begin()
{
    if (m_begun)
        return;
    m_largeBlocks.keep();
    if (!m_painter.begin(m_device)) {
        m_largeBlocks.release();
        throw PrinterFailure(QStringLiteral("Der Drucker lässt sich nicht öffnen."));
    }
    m_begun = true;
    m_pages = 1;
    m_y = 0;
    m_painter.setFont(measures().font);
    m_painter.setPen(Qt::black);
}

void PaintedLinePrinter::startLine()
{
    begin();
    const double height = measures().lineHeight;
    // A line that would leave the page goes to the top of the next; a line taller than a whole
    // page is printed anyway rather than begin page after page.
    if (m_breakPending || (m_pageUsed && m_y + height > m_device->height())) {
        if (!m_device->newPage())
            throw PrinterFailure(QStringLiteral("Der Drucker hat keine neue Seite begonnen."));
        ++m_pages;
        m_y = 0;
        m_breakPending = false;
        m_pageUsed = false;
    }
}

void PaintedLinePrinter::put(double x, const QString& text)
{
    m_painter.drawText(QPointF(x, m_y + measures().ascent), text);
}

void PaintedLinePrinter::finishLine()
{
    m_y += measures().lineHeight;
    m_pageUsed = true;
}

void PaintedLinePrinter::Seite_umbrechen()
{
    if (m_pageUsed)
        m_breakPending = true;
}

void PaintedLinePrinter::Druck_beenden()
{
    m_breakPending = false;
    m_pageUsed = false;
    if (!m_begun)
        return;
    m_begun = false;
    const bool ended = m_painter.end();
    m_largeBlocks.release();
    if (!ended)
        throw PrinterFailure(QStringLiteral("Der Druck konnte nicht abgeschlossen werden."));
}
