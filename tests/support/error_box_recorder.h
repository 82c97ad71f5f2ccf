#pragma once

#include "app/application.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

// Stands in for the person who reads and dismisses the error box: at once, or after holding
// it up for a while or until told. Outlives the boxes it holds up: wait for up == 0 before it
// goes.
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
        qobject_cast<app::Application*>(qApp)->SetErrorBoxObserver(
            [this, window, holdFor](QMessageBox& box) {
                seen.push_back({box.windowTitle(), box.text(), box.textFormat(), box.icon(),
                                static_cast<int>(box.buttons().size()), !window->isEnabled()});
                QAbstractButton* ok = box.button(QMessageBox::Ok);
                if (holdFor.count() == 0) {
                    ok->click();
                    return;
                }
                ++up;
                held_.emplace_back(ok);
                QTimer::singleShot(holdFor, ok, [this, ok] { Release(ok); });
            });
    }
    ~ErrorBoxRecorder() { qobject_cast<app::Application*>(qApp)->SetErrorBoxObserver(nullptr); }

    // Dismisses the boxes held up now, before their time.
    void Dismiss() {
        while (!held_.empty())
            Release(held_.front());
    }

    std::vector<Seen> seen;
    int up = 0; // boxes held up now

private:
    void Release(QAbstractButton* ok) {
        const auto box = std::find(held_.begin(), held_.end(), ok);
        if (box == held_.end())
            return;
        held_.erase(box);
        --up;
        if (ok)
            ok->click();
    }

    std::vector<QPointer<QAbstractButton>> held_;
};
