#pragma once

#include "app/application.h"

#include <QAbstractButton>
#include <QMessageBox>

// Stands in for the person who reads and dismisses the error box.
struct ErrorBoxRecorder {
    struct Seen {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        int buttons;
        bool windowsDisabled;
    };

    explicit ErrorBoxRecorder(QWidget* window) {
        qobject_cast<Application*>(qApp)->SetErrorBoxObserver([this, window](QMessageBox& box) {
            seen.push_back({box.windowTitle(), box.text(), box.icon(),
                            static_cast<int>(box.buttons().size()), !window->isEnabled()});
            box.button(QMessageBox::Ok)->click();
        });
    }
    ~ErrorBoxRecorder() { qobject_cast<Application*>(qApp)->SetErrorBoxObserver(nullptr); }

    std::vector<Seen> seen;
};
