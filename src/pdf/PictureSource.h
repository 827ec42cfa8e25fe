#pragma once

#include <cstdint>
#include <vector>

// Where a picture's pixels come from: its size and the red, green and blue
// value of each pixel, row by row from the top. The writer reads every pixel
// before it writes a line of the image, so a source may throw from readRow.
class PictureSource {
public:
    virtual ~PictureSource() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Fills rgb with 3 * width() bytes: red, green, blue of row `row`, left to right.
    virtual void readRow(int row, std::uint8_t* rgb) const = 0;
};

// A picture held in memory as packed red, green, blue bytes.
class RgbPicture : public PictureSource {
public:
    RgbPicture(int width, int height, std::uint32_t fillRgb = 0xFFFFFF)
        : m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height),
          m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 3)
    {
        for (std::size_t i = 0; i < m_pixels.size(); i += 3) {
            m_pixels[i] = static_cast<std::uint8_t>(fillRgb >> 16);
            m_pixels[i + 1] = static_cast<std::uint8_t>(fillRgb >> 8);
            m_pixels[i + 2] = static_cast<std::uint8_t>(fillRgb);
        }
    }

    // rgb as 0xRRGGBB
    void setPixel(int x, int y, std::uint32_t rgb)
    {
        std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 3];
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
    }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    void readRow(int row, std::uint8_t* rgb) const override
    {
        const std::size_t n = static_cast<std::size_t>(m_width) * 3;
        const std::uint8_t* src = m_pixels.data() + static_cast<std::size_t>(row) * n;
        for (std::size_t i = 0; i < n; ++i)
            rgb[i] = src[i];
    }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};
