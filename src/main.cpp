#include "platform/Application.h"
#include "platform/Language.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"
#include "shell/MainForm.h"
#include "shell/ProgramStart.h"

int main(int argc, char* argv[]) {
    kvx::UseGermanLanguage();
    kvx::Application app(argc, argv);
    kvx::Application::setApplicationName(QStringLiteral("Korvanex"));
    // The services of the run: the error log, and the settings, which log
    // what they cannot write back when they go.
    VLErrorManagement::Owner errorLog;
    VLConfigurationData::Owner settings;
    try {
        std::unique_ptr<TMainForm> form = StartProgram();
        if (!form)
            return 0;
        app.exec();
    } catch (const std::exception& e) {
        // Start-up failures that escape everything else end the program here.
        kvx::Application::ShowException(e);
    } catch (...) {
        kvx::Application::ShowUnknownException();
    }
    return 0;
}
