// The reference for the window program's start-up: Qt's own window and nothing in it, started
// and shown the way the window program is.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.show();
    return application.exec();
}
