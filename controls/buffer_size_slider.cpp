/*
 * Keeps the slider's accessible description in step with its position.
 */
#include "buffer_size_slider.h"

BufferSizeSlider::BufferSizeSlider(QWidget* parent) : QSlider(parent) {
    connect(this, &QSlider::valueChanged, this, &BufferSizeSlider::describe);
    // valueChanged fires only on a change, so the starting position needs its own call.
    describe(value());
}

void BufferSizeSlider::describe(int position) {
    setAccessibleDescription(SizeAt(position));
}
