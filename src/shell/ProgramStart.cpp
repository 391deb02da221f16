#include "shell/ProgramStart.h"

#include "platform/FontMap.h"
#include "poster/PrintForm.h"
#include "shell/FormSupport.h"
#include "shell/MainForm.h"

std::unique_ptr<TMainForm> StartProgram() {
    // Our own fonts (the pictogram font "ZR") before any grid draws.
    kvx::FontMap::Instance().RegisterApplicationFonts();
    auto form = std::make_unique<TMainForm>();
    if (form->StartupFailed())
        return nullptr;
    // The windows made at start, each once, in this order, as they are part
    // of the program: the new-car dialog, the date dialog, the order-number
    // dialog, the poster report window, the XML data module, the support
    // dialog, the destination list dialog, the train-category dialog and the
    // remark date frame.
    CreatePrintForm();
    if (!Form_Support)
        Form_Support = new TForm_Support(form->Controller(), form.get());
    form->show();
    return form;
}
