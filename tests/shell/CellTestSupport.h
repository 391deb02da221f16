#pragma once

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "document/CellTestSupport.h"
#include "shell/CellEditors.h"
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
        CreateCellEditors(&owner, &pages, Controller());
    }
    void TearDown() override {
        delete FormChangeDateTime;
        delete FormZuggattung_ZugNr;
        delete FormTrainHead;
        delete FormCellImage;
        delete FormEditWagon;
        delete FormRefers;
        delete FormEditDestStation;
        delete FormManyDest;
        delete FrameDateChange;
        CellPagesTest::TearDown();
    }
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
