#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn rather than shipped.
namespace Artwork {
QPixmap splash(const QSize& size);
QPixmap welcome(const QSize& size);
QIcon programIcon();
} // namespace Artwork
