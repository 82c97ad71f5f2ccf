#pragma once

#include <QColor>
#include <QImage>

// Whether an opaque pixel of the image has exactly that colour.
inline bool HasColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255 &&
                image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}
