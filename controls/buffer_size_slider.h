#pragma once

#include <QSlider>

namespace controls {

// The slider that picks the buffer size: position p stands for 2^p KB. A screen reader hears
// the size it stands for ("512 KB") rather than the bare position, as its description and, through
// AccessibleBufferSizeSlider, its value.
class BufferSizeSlider : public QSlider {
    Q_OBJECT

public:
    explicit BufferSizeSlider(QWidget* parent = nullptr);

    // The size, in KB, that position stands for.
    static int KilobytesAt(int position) { return 1 << position; }
    // That size as a screen reader hears it: "512 KB".
    static QString SizeAt(int position) { return tr("%1 KB").arg(KilobytesAt(position)); }

private:
    void describe(int position);
};

} // namespace controls
