#pragma once

#include <QString>

class QFontMetrics;

namespace controls {

// The closed volume box's text in width pixels: the mount point, then the drive as the
// selector names it ("SanDisk Ultra, 32 GB") in brackets, then the note on the volume, if any
// ("  (not answering)"). The drive is what tells one volume from another, and the directory
// list below shows the mount point anyway, so the mount point gives way first: elided in its
// middle, then left out; then the brackets go; only a drive that cannot fit alone has its
// name cut short, never its size.
QString ElidedVolumeText(const QFontMetrics& metrics, const QString& root, const QString& drive,
                         const QString& note, int width);

} // namespace controls
