#include "test_size_box.h"

#include "app/guard/handler_guard.h"
#include "size_in_locale.h"
#include "test_cycle/size_text.h"

#include <QSignalBlocker>

namespace controls {

TestSizeBox::TestSizeBox(QWidget* parent) : QComboBox(parent) {
    // Until the volume has told its space, every size: the write ends at a full volume anyway.
    offer(-1);
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, app::Guarded(this, &TestSizeBox::userChose));
}

const std::vector<std::int64_t>& TestSizeBox::Sizes() {
    static const std::vector<std::int64_t> sizes = [] {
        std::vector<std::int64_t> all;
        for (std::int64_t size = std::int64_t(64) << 20; size <= std::int64_t(16) << 40; size *= 4)
            all.push_back(size);
        return all;
    }();
    return sizes;
}

void TestSizeBox::offerBelow(std::int64_t freeBytes) {
    if (freeBytes < 0)
        return;
    offer(freeBytes);
    showWanted();
}

void TestSizeBox::setWanted(std::int64_t bytes) {
    wanted_ = bytes;
    showWanted();
}

void TestSizeBox::offer(std::int64_t freeBytes) {
    const QSignalBlocker quiet(this);
    clear();
    addItem(Fill(), qint64(0));
    for (const std::int64_t size : Sizes())
        if (freeBytes < 0 || size < freeBytes)
            addItem(InLocale(test_cycle::SizeText(size)), qint64(size));
    // On any volume: where it cannot work, the probe says why.
    addItem(Probe(), qint64(kProbe));
}

// The wanted size where offered, else the largest below it, else a fill (which then writes
// less than the wanted size anyway); the probe where wanted.
void TestSizeBox::showWanted() {
    int index = 0;
    for (int i = 1; i < count(); ++i)
        if (const std::int64_t size = itemData(i).toLongLong();
            wanted_ == kProbe ? size == kProbe : size >= 0 && size <= wanted_)
            index = i;
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    shownChanged();
}

void TestSizeBox::shownChanged() {
    if (chosen() == shown_)
        return;
    shown_ = chosen();
    emit chosenChanged(shown_);
}

void TestSizeBox::userChose(int index) {
    if (index < 0)
        return;
    wanted_ = itemData(index).toLongLong();
    shownChanged();
    emit picked(wanted_);
}

} // namespace controls
