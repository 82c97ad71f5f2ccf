/*
 * Asks for a path and hands it to a callback without blocking. AskWhereToSave opens the file
 * dialog and returns at once; a chosen path that is free goes straight to save, while one already
 * taken goes to AskToReplace, which calls save only on Yes. Cancelling either leaves save
 * uncalled.
 */
#include "save_dialog.h"

#include "app/guard/handler_guard.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace results_window {
namespace {

void AskToReplace(QWidget* parent, const QString& path,
                  const std::function<void(const QString&)>& save) {
    auto* box = new QMessageBox(
        QMessageBox::Question, parent->window()->windowTitle(),
        QObject::tr("%1 already exists. Replace it?").arg(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::Cancel, parent);
    // A file name may look like markup, which Qt's default format would render instead of showing
    // it literally.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The answer comes after this function has returned, so save and path are captured by value.
    // With parent as context, the connection ends when parent is destroyed.
    QObject::connect(box, &QMessageBox::finished, parent, [save, path](int answer) {
        app::Guard([&] {
            if (answer == QMessageBox::Yes)
                save(path);
        });
    });
    box->open();
}

} // namespace

void AskWhereToSave(QWidget* parent, const QString& title, const QString& filter,
                    const QString& suffix, const QString& name,
                    std::function<void(const QString&)> save) {
    auto* dialog = new QFileDialog(parent, title, QString(), filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDefaultSuffix(suffix);
    dialog->selectFile(name);
    QObject::connect(dialog, &QFileDialog::fileSelected, parent,
                     [parent, save](const QString& path) {
                         app::Guard([&] {
                             if (QFileInfo::exists(path))
                                 AskToReplace(parent, path, save);
                             else
                                 save(path);
                         });
                     });
    dialog->open();
}

} // namespace results_window
