#pragma once

#include <QSlider>

// The slider that picks the buffer size: position p stands for 2^p KB. A screen reader hears
// the size it stands for ("512 KB") rather than the bare position.
class BufferSizeSlider : public QSlider {
    Q_OBJECT

public:
    explicit BufferSizeSlider(QWidget* parent = nullptr);

    // The size, in KB, that position stands for.
    static int KilobytesAt(int position) { return 1 << position; }

private:
    void describe(int position);
};
