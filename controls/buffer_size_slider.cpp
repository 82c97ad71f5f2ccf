/*
 * Keeps the slider's accessible description in step with its position; the constructor describes
 * the starting value, for which no signal comes.
 */
#include "buffer_size_slider.h"

#include "app/guard/handler_guard.h"

namespace controls {

BufferSizeSlider::BufferSizeSlider(QWidget* parent) : QSlider(parent) {
    connect(this, &QSlider::valueChanged, this, app::Guarded(this, &BufferSizeSlider::describe));
    describe(value());
}

void BufferSizeSlider::describe(int position) {
    setAccessibleDescription(SizeAt(position));
}

} // namespace controls
