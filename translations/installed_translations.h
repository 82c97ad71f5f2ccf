#pragma once

#include <QTranslator>

class QCoreApplication;

namespace translations {

// The program's texts and Qt's own in the language of the system's locale, for as long as
// this lives. The C and POSIX locales keep the English, whatever LANGUAGE asks for, as the C
// library does.
class InstalledTranslations {
public:
    explicit InstalledTranslations(QCoreApplication& application);
    InstalledTranslations(const InstalledTranslations&) = delete;
    InstalledTranslations& operator=(const InstalledTranslations&) = delete;
    ~InstalledTranslations();

private:
    QTranslator own_;
    QTranslator qt_;
};

// Where the programs' .qm files are: share/testdiskspeed/translations beside their bin/.
QString TranslationsFolder();

} // namespace translations
