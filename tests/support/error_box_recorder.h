#pragma once

#include "app/application.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <chrono>

// Stands in for the person who reads and dismisses the error box: at once, or after holding
// it up for a while. Outlives the boxes it holds up: wait for up == 0 before it goes.
struct ErrorBoxRecorder {
    struct Seen {
        QString caption;
        QString text;
        Qt::TextFormat format;
        QMessageBox::Icon icon;
        int buttons;
        bool windowsDisabled;
    };

    explicit ErrorBoxRecorder(QWidget* window, std::chrono::milliseconds holdFor = {}) {
        qobject_cast<Application*>(qApp)->SetErrorBoxObserver(
            [this, window, holdFor](QMessageBox& box) {
                seen.push_back({box.windowTitle(), box.text(), box.textFormat(), box.icon(),
                                static_cast<int>(box.buttons().size()), !window->isEnabled()});
                QAbstractButton* ok = box.button(QMessageBox::Ok);
                if (holdFor.count() == 0) {
                    ok->click();
                    return;
                }
                ++up;
                QTimer::singleShot(holdFor, ok, [this, ok] {
                    --up;
                    ok->click();
                });
            });
    }
    ~ErrorBoxRecorder() { qobject_cast<Application*>(qApp)->SetErrorBoxObserver(nullptr); }

    std::vector<Seen> seen;
    int up = 0; // boxes held up now
};
