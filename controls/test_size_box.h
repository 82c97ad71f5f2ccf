#pragma once

#include <QComboBox>

#include <cstdint>
#include <vector>

namespace controls {

// How much a test writes: "Fill the volume", as a cycle does by itself, or one of the sizes
// below the free space of the volume shown; or, last, no cycle at all but the probe for a
// counterfeit, which spreads stamps over the free space without filling it. The size the user
// wants is kept apart from the one shown: on a volume too small for it the box shows the
// largest size offered below it, and the wanted size again once a volume has room for it.
class TestSizeBox : public QComboBox {
    Q_OBJECT

public:
    static QString Fill() { return tr("Fill the volume"); }
    static QString Probe() { return tr("Probe for a counterfeit"); }
    // What chosen() and wanted() give for the probe.
    static constexpr std::int64_t kProbe = -1;

    explicit TestSizeBox(QWidget* parent = nullptr);

    // Every size the box may offer, smallest first: 64 MiB and each fourfold after it.
    static const std::vector<std::int64_t>& Sizes();

    // Offers the sizes below freeBytes; -1 (not known) leaves the offer as it is.
    void offerBelow(std::int64_t freeBytes);
    // 0: fill the volume; kProbe: the probe.
    void setWanted(std::int64_t bytes);
    std::int64_t wanted() const { return wanted_; }
    // The size shown; 0: fill the volume; kProbe: the probe.
    std::int64_t chosen() const { return currentData().toLongLong(); }

signals:
    // The size shown changed, by the user's choice or because the offer did.
    void chosenChanged(qint64 bytes);
    // The user chose bytes.
    void picked(qint64 bytes);

private:
    void offer(std::int64_t freeBytes);
    void showWanted();
    void shownChanged();
    void userChose(int index);

    std::int64_t wanted_ = 0;
    std::int64_t shown_ = 0; // as last told
};

} // namespace controls
