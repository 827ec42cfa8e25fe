#pragma once

#include "pdf/PictureSource.h"

#include <QImage>
#include <QString>

#include <memory>
#include <string>

class clsPDF;

// Bridges Qt to the standalone PDF writer: pictures from QImage, texts to Windows-1252.
class QImagePicture : public PictureSource {
public:
    // Transparent areas are laid over white, as they would look on paper.
    explicit QImagePicture(const QImage& image);

    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    void readRow(int row, std::uint8_t* rgb) const override;

private:
    QImage m_image; // Format_RGB888
};

// Any image file Qt reads; nullptr when it cannot be read.
std::unique_ptr<PictureSource> loadPictureFile(const std::string& path);

// Lets DrawPicture with a file name read every format Qt knows.
void useQtPictureLoader(clsPDF& pdf);

// Text for PrintLine and DrawText: one Windows-1252 byte per character, "?" for
// characters the code page lacks.
std::string toPdfText(const QString& text);
