/*
 * Turns Qt images and texts into the forms the PDF writer takes: rows of three-byte RGB pixels and
 * strings with one byte per character. Pictures are brought to one pixel format when they are
 * wrapped, so reading a row is a plain copy.
 */
#include "gui/print/QImagePicture.h"

#include "base/util/Cp1252.h"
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
    // The caller's buffer must hold width times 3 bytes. Qt pads scan lines to four bytes, so a
    // row 5 pixels wide takes 16 bytes in the image, of which only 15 are copied.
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
    std::string out;
    const QList<uint> codes = text.toUcs4();
    out.reserve(static_cast<std::size_t>(codes.size()));
    for (uint c : codes) {
        // The PDF's WinAnsiEncoding has no glyph for the code page's undefined bytes either.
        const int b = Cp1252::fromUnicode(c);
        out += (b < 0 || Cp1252::isUndefined(static_cast<unsigned char>(b))) ? '?' : static_cast<char>(b);
    }
    return out;
}
