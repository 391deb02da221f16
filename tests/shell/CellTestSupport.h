#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "document/CellTestSupport.h"
#include "shell/CellEditors.h"
#include "shell/CellExchange.h"
#include "shell/FormCellImage.h"
#include "shell/FormChangeDateTime.h"
#include "shell/FormEditDestStation.h"
#include "shell/FormEditWagon.h"
#include "shell/FormManyDest.h"
#include "shell/FormRefers.h"
#include "shell/FormTrainHead.h"
#include "shell/FormZuggattung_ZugNr.h"
#include "shell/FrameDateChange.h"

namespace kvxtest {

// Tracks with trains drawn into pages, the cell editors made as the main
// window makes them, and the controller linked to a window.
class CellTest : public CellPagesTest {
protected:
    void SetUp() override {
        CellPagesTest::SetUp();
        editors = std::make_unique<TCellEditors>(&owner, &pages, Controller());
    }
    void TearDown() override {
        editors.reset();
        CellPagesTest::TearDown();
    }
    TCellEditors& Editors() { return *editors; }

    std::unique_ptr<TCellEditors> editors;
};

// Records the objectName of each dialog shown and cancels it (or runs the step).
inline std::function<int(QDialog&)> Press(const QString& button) {
    return [button](QDialog& dialog) {
        if (auto* b = dialog.findChild<QPushButton*>(button))
            b->click();
        return dialog.result();
    };
}

} // namespace kvxtest
