/*
 * Opens a warning box that frees itself once closed, its message shown literally even where it
 * looks like markup.
 */
#include "failure_box.h"

#include <QMessageBox>

namespace results_window {

void ShowFailure(QWidget* window, const QString& message) {
    auto* box = new QMessageBox(QMessageBox::Warning, window->window()->windowTitle(), message,
                                QMessageBox::Ok, window);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace results_window
