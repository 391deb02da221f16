#include <QApplication>

#include "shell/MainForm.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvanex"));
    TMainForm form;
    form.show();
    return app.exec();
}
