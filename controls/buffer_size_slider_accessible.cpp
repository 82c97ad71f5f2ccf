/*
 * Gives the buffer size slider an accessible interface that speaks in KB while the slider itself
 * works in positions. Reading turns a position into its size, and setting a value goes back
 * through the logarithm.
 */
#include "buffer_size_slider_accessible.h"

#include "buffer_size_slider.h"

#include <QAccessibleWidget>

#include <cmath>

namespace controls {

namespace {

class AccessibleSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSlider(BufferSizeSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider) {}

    // The cast matters: with two bases, the value interface lies at another address than the
    // object, and a void pointer cannot adjust for that.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? BufferSizeSlider::SizeAt(slider()->value())
                                          : QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return Kilobytes(slider()->value()); }
    // A size between two positions picks the nearer one on the slider's doubling scale.
    void setCurrentValue(const QVariant& value) override {
        const double kilobytes = value.toDouble();
        if (kilobytes > 0)
            slider()->setValue(static_cast<int>(std::lround(std::log2(kilobytes))));
    }
    QVariant maximumValue() const override { return Kilobytes(slider()->maximum()); }
    QVariant minimumValue() const override { return Kilobytes(slider()->minimum()); }
    // Each step doubles the size: no one step in KB.
    QVariant minimumStepSize() const override { return 0; }

private:
    BufferSizeSlider* slider() const { return static_cast<BufferSizeSlider*>(widget()); }
    static int Kilobytes(int position) { return BufferSizeSlider::KilobytesAt(position); }
};

} // namespace

QAccessibleInterface* AccessibleBufferSizeSlider(const QString& className, QObject* object) {
    auto* slider = qobject_cast<BufferSizeSlider*>(object);
    // Null leaves the object to Qt's other factories.
    if (!slider || className != BufferSizeSlider::staticMetaObject.className())
        return nullptr;
    return new AccessibleSlider(slider);
}

} // namespace controls
