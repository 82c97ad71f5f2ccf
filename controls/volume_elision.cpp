/*
 * Tries the texts from fullest to shortest, measuring each with the caller's metrics, and returns
 * the first that the width allows.
 */
#include "volume_elision.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace controls {

QString ElidedVolumeText(const QFontMetrics& metrics, const QString& root, const QString& drive,
                         const QString& note, int width) {
    const auto fits = [&](const QString& text) {
        return metrics.horizontalAdvance(text) <= width;
    };
    const QString bracketed = "[" + drive + "]" + note;
    for (const QString& text : {root + "  " + bracketed, root + " " + bracketed})
        if (fits(text))
            return text;
    // Qt gives "…" alone, or nothing, where even a little of a text does not fit.
    const QString tail = " " + bracketed;
    // The root gets the pixels that the bracketed drive and one space leave over. A result of one
    // character or none falls through to the texts without a root.
    if (const QString shortRoot =
            metrics.elidedText(root, Qt::ElideMiddle, width - metrics.horizontalAdvance(tail));
        shortRoot.size() > 1)
        return shortRoot + tail;
    for (const QString& text : {bracketed, drive + note})
        if (fits(text))
            return text;
    // Splits "SanDisk Ultra, 32 GB" into the name "SanDisk Ultra" and the size ", 32 GB"; without
    // a match the whole drive counts as name.
    static const QRegularExpression kSize(", [0-9][0-9.,]* [kMGTPE]?B$");
    const QRegularExpressionMatch size = kSize.match(drive);
    const QString kept = (size.hasMatch() ? size.captured() : QString()) + note;
    const QString name = drive.left(drive.size() - (size.hasMatch() ? size.capturedLength() : 0));
    if (const QString shortName =
            metrics.elidedText(name, Qt::ElideRight, width - metrics.horizontalAdvance(kept));
        shortName.size() > 1)
        return shortName + kept;
    // Reached when no letter of the name fits beside size and note, so the cut starts from the
    // right end.
    return metrics.elidedText(drive + note, Qt::ElideRight, width);
}

} // namespace controls
