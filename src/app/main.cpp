// Entry point of the desktop program. The start-up sequence lands here with the main screen.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return 0;
}
