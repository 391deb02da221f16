#include "shell/ProgramStart.h"

#include "platform/FontMap.h"
#include "shell/MainForm.h"

std::unique_ptr<TMainForm> StartProgram() {
    // Our own fonts (the pictogram font "ZR") before any grid draws.
    kvx::FontMap::Instance().RegisterApplicationFonts();
    auto form = std::make_unique<TMainForm>();
    if (form->StartupFailed())
        return nullptr;
    // The support dialog is made at start and kept for the run; the poster
    // report window belongs to each print job, the cell editors are made
    // when the window is shown first.
    form->MakeSupportDialog();
    form->show();
    return form;
}
