// Where a table's rows live: every row's text in one block, every cell colour in another,
// with what edits and deletions leave unused dropped once it outweighs what is in use.
#include "base/core/GridModel.h"

#include "base/util/AppError.h"

#include <cstring>

namespace {

// Unused bytes or colours are dropped once they are more than half of their block, so the
// storage stays in proportion to the rows and each byte is moved a bounded number of times.
constexpr qsizetype kMinWaste = 4096;

} // namespace

GridModel::Row GridModel::storeRow(QByteArrayView text)
{
    Row r;
    r.at = m_text.size();
    r.size = quint32(text.size());
    m_text.append(text.data(), text.size());
    return r;
}

void GridModel::setRowText(Row& r, const QByteArray& text)
{
    const auto size = quint32(text.size());
    if (size <= r.size) {
        std::memcpy(m_text.data() + r.at, text.constData(), size);
        m_textWaste += r.size - size;
    } else if (r.at + r.size == m_text.size()) { // the last text in the block grows in place
        m_text.truncate(r.at);
        m_text.append(text);
    } else {
        m_textWaste += r.size;
        r.at = m_text.size();
        m_text.append(text);
    }
    r.size = size;
    compactIfWasteful();
}

void GridModel::dropStorage(const Row& r)
{
    m_textWaste += r.size;
    m_colourWaste += r.colourCount;
}

void GridModel::compactIfWasteful()
{
    if (m_rows.isEmpty()) {
        m_text = QByteArray();
        m_colours = {};
        m_palette = {};
        m_paletteIndex.clear();
        m_textWaste = m_colourWaste = 0;
        return;
    }
    if (m_textWaste > kMinWaste && m_textWaste > m_text.size() / 2) {
        QByteArray text;
        text.reserve(m_text.size() - m_textWaste);
        for (Row& r : m_rows) {
            const qsizetype at = text.size();
            text.append(m_text.constData() + r.at, r.size);
            r.at = at;
        }
        m_text = std::move(text);
        m_textWaste = 0;
    }
    if (m_colourWaste > kMinWaste / qsizetype(sizeof(CellColour)) && m_colourWaste > qsizetype(m_colours.size() / 2)) {
        std::vector<CellColour> colours;
        colours.reserve(m_colours.size() - size_t(m_colourWaste));
        for (Row& r : m_rows) {
            const auto at = quint32(colours.size());
            colours.insert(colours.end(), m_colours.begin() + r.colourAt,
                           m_colours.begin() + r.colourAt + r.colourCount);
            r.colourAt = at;
        }
        m_colours = std::move(colours);
        m_colourWaste = 0;
    }
}

std::pair<qsizetype, qsizetype> GridModel::cellSpan(QByteArrayView text, int col, int columnCount)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    for (int c = 1; c < col; ++c) {
        const auto* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(end - p)));
        if (!tab)
            return {text.size(), -1};
        p = tab + 1;
    }
    const qsizetype start = p - begin;
    if (col >= columnCount) // the last cell keeps any surplus fields
        return {start, text.size() - start};
    const auto* tab = static_cast<const char*>(std::memchr(p, '\t', size_t(end - p)));
    return {start, (tab ? tab - begin : text.size()) - start};
}

quint16 GridModel::paletteIndex(quint32 bgr)
{
    if (m_palette.size() <= 16) { // the usual few colours: a look along them beats hashing
        for (size_t i = 0; i < m_palette.size(); ++i)
            if (m_palette[i] == bgr)
                return quint16(i);
    }
    const auto it = m_paletteIndex.constFind(bgr);
    if (it != m_paletteIndex.cend())
        return *it;
    if (m_palette.size() > 0xFFFF)
        throw AppError(AppError::Overflow, QStringLiteral("Die Tabelle enthält zu viele verschiedene Farben."));
    const auto index = quint16(m_palette.size());
    m_palette.push_back(bgr);
    m_paletteIndex.insert(bgr, index);
    return index;
}
