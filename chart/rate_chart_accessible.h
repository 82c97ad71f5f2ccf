#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace chart {

// The rate graph as a screen reader's tables of what it draws (its GraphTable): a picture
// alone tells a reader nothing, and a table of its own beside the graph would be one more
// thing for everyone else to look past. For QAccessible::installFactory.
QAccessibleInterface* AccessibleRateChart(const QString& className, QObject* object);

} // namespace chart
