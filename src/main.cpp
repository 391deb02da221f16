#include "platform/Application.h"
#include "shell/MainForm.h"

int main(int argc, char* argv[]) {
    kvx::Application app(argc, argv);
    kvx::Application::setApplicationName(QStringLiteral("Korvanex"));
    try {
        TMainForm form;
        form.show();
        return app.exec();
    } catch (const std::exception& e) {
        // Start-up failures that escape everything else end the program here.
        kvx::Application::ShowException(e);
    } catch (...) {
        kvx::Application::ShowUnknownException();
    }
    return 0;
}
