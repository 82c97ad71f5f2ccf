#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace controls {

// A screen reader reads the buffer size slider's value as the size it picks: its value text
// "512 KB" and its number the KB. For QAccessible::installFactory.
QAccessibleInterface* AccessibleBufferSizeSlider(const QString& className, QObject* object);

} // namespace controls
