#include "shell/CellEditors.h"

#include "shell/FormCellImage.h"
#include "shell/FormChangeDateTime.h"
#include "shell/FormTrainHead.h"
#include "shell/FormZuggattung_ZugNr.h"

void CreateCellEditors(QWidget* owner, kvx::PageControl* pageControl) {
    if (!FormChangeDateTime)
        FormChangeDateTime = new TFormChangeDateTime(owner, pageControl);
    if (!FormZuggattung_ZugNr)
        FormZuggattung_ZugNr = new TFormZuggattung_ZugNr(owner, pageControl);
    if (!FormTrainHead)
        FormTrainHead = new TFormTrainHead(owner, pageControl);
    if (!FormCellImage)
        FormCellImage = new TFormCellImage(owner, pageControl);
}
