#include "gui/print/QImagePicture.h"

#include "pdf/clsPDF.h"

#include <QPainter>

#include <cstring>

QImagePicture::QImagePicture(const QImage& image)
{
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB888);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        m_image = flat;
    } else {
        m_image = image.convertToFormat(QImage::Format_RGB888);
    }
}

void QImagePicture::readRow(int row, std::uint8_t* rgb) const
{
    std::memcpy(rgb, m_image.constScanLine(row), static_cast<std::size_t>(m_image.width()) * 3);
}

std::unique_ptr<PictureSource> loadPictureFile(const std::string& path)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return nullptr;
    return std::make_unique<QImagePicture>(image);
}

void useQtPictureLoader(clsPDF& pdf)
{
    pdf.setPictureLoader(&loadPictureFile);
}

std::string toPdfText(const QString& text)
{
    // Code points of the bytes 0x80 to 0x9F in Windows-1252 (0 where the byte is unused).
    static constexpr char32_t high[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    std::string out;
    const QList<uint> codes = text.toUcs4();
    out.reserve(static_cast<std::size_t>(codes.size()));
    for (uint c : codes) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i) {
            if (high[i] != 0 && high[i] == c) {
                b = static_cast<char>(0x80 + i);
                break;
            }
        }
        out += b;
    }
    return out;
}
