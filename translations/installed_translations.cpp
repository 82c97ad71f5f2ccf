#include "installed_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace translations {

InstalledTranslations::InstalledTranslations(QCoreApplication& application) {
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        return;
    if (own_.load(locale, "testdiskspeed", "_", TranslationsFolder()))
        application.installTranslator(&own_);
    // Qt's dialogs and standard buttons: only beside a language of our own, so that a window
    // never mixes two languages other than English.
    if (!own_.isEmpty() &&
        qt_.load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&qt_);
}

InstalledTranslations::~InstalledTranslations() {
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&own_);
}

QString TranslationsFolder() {
    return QCoreApplication::applicationDirPath() + "/../share/testdiskspeed/translations";
}

} // namespace translations
