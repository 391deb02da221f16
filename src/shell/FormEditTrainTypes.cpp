/*
 * Lets the user view, add, change and delete train categories, each stored under its short name. A
 * click in the list loads priority and long name from the controller and the colour from the
 * settings into the fields. Saving first checks the fields, then writes priority, long name and
 * colour one after the other through the controller. SetNewMode switches between entering a new
 * category, with the short name open, and editing an existing one, with it locked. ClearFields
 * empties the list along with the fields, so it has to be followed by kvxshell::ReadTrainTypes.
 */
#include "shell/FormEditTrainTypes.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "document/VLMain.h"
#include "platform/DialogKeys.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Ui.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"
#include "shell/CellDialogSupport.h"
#include "ui_FormEditTrainTypes.h"

TFormEditTrainTypes::TFormEditTrainTypes(TVLMain& controller, QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::FormEditTrainTypes>()), controller_(controller) {
    // setupUi creates the widgets as children of this dialog, so it must run before the member
    // pointers are copied. Those pointers own nothing; Qt deletes the widgets with the dialog.
    ui_->setupUi(this);
    setModal(true);
    lbTrainTypes = ui_->lbTrainTypes;
    ePrio = ui_->ePrio;
    eShortName = ui_->eShortName;
    eLongName = ui_->eLongName;
    eCMYK1 = ui_->eCMYK1;
    eCMYK2 = ui_->eCMYK2;
    eCMYK3 = ui_->eCMYK3;
    eCMYK4 = ui_->eCMYK4;
    btNew = ui_->btNew;
    btSave = ui_->btSave;
    btDelete = ui_->btDelete;
    btCancel = ui_->btCancel;
    connect(lbTrainTypes, &QListWidget::itemClicked, this, &TFormEditTrainTypes::lbTrainTypesClick);
    connect(btNew, &QPushButton::clicked, this, &TFormEditTrainTypes::btNewClick);
    connect(btSave, &QPushButton::clicked, this, &TFormEditTrainTypes::btSaveClick);
    connect(btDelete, &QPushButton::clicked, this, &TFormEditTrainTypes::btDeleteClick);
    // Goes straight to reject: closing writes nothing, and categories already saved or deleted
    // stay so.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    kvx::KeepEnterInFields(this);
}

// Defined here because the header only forward-declares Ui::FormEditTrainTypes, and
// std::unique_ptr needs the complete type to delete it.
TFormEditTrainTypes::~TFormEditTrainTypes() = default;

// Empties the list too, which destroys its items: pointers to them are invalid afterwards. The
// result is false only after a logged exception.
bool TFormEditTrainTypes::ClearFields() {
    try {
        lbTrainTypes->clear();
        for (QLineEdit* edit : {ePrio, eShortName, eLongName, eCMYK1, eCMYK2, eCMYK3, eCMYK4})
            edit->clear();
        return true;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\FormEditTrainTypes", "TFormEditTrainTypes::ClearFields", &e);
        return false;
    }
}

// The short name is the key the values are written under. Outside new mode it is locked, since
// saving under a changed name would address another category instead of renaming this one. Save is
// left enabled in both modes.
void TFormEditTrainTypes::SetNewMode(bool newMode) {
    eShortName->setEnabled(newMode);
    btNew->setEnabled(!newMode);
    btDelete->setEnabled(!newMode);
}

void TFormEditTrainTypes::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs on each show, so input left over from an earlier use is dropped and the list shows what is
// stored now.
void TFormEditTrainTypes::FormShow() {
    ClearFields();
    kvxshell::ReadTrainTypes(controller_, lbTrainTypes);
    SetNewMode(false);
    btCancel->setFocus();
}

void TFormEditTrainTypes::lbTrainTypesClick() {
    try {
        // A click in the list ends new mode, even when no item turns out to be current.
        SetNewMode(false);
        QListWidgetItem* item = lbTrainTypes->currentItem();
        if (!item)
            return;
        // The trimmed list text is the key for the three lookups below.
        const QString shortName = item->text().trimmed();
        if (shortName.isEmpty()) {
            kvx::ui().Error(QStringLiteral("Keine Zuggattung markiert!"));
            return;
        }
        TVLMain* controller = &controller_;
        const QString priority = controller->ReadTrainTypePriority(shortName).trimmed();
        if (!priority.isEmpty())
            ePrio->setText(priority);
        else
            kvx::ui().Error(QStringLiteral("Keine Priorität zu dieser Zuggattung vorhanden!"));
        eShortName->setText(shortName);
        const QString longName = controller->ReadTrainTypeLongName(shortName).trimmed();
        if (!longName.isEmpty())
            eLongName->setText(longName);
        else
            kvx::ui().Error(QStringLiteral("Keine Langbezeichnung zu dieser Zuggattung vorhanden!"));
        VLConfigurationData* settings = VLConfigurationData::Instance();
        // Without a settings object the colour stays empty and is treated like a category that has
        // no colour.
        QString colour = settings ? settings->getTrainTypeColorText(shortName).trimmed() : QString();
        if (colour.isEmpty()) {
            kvx::ui().Error(QStringLiteral("Keine CMYK-Farbwerte zu dieser Zuggattung vorhanden!"));
            return;
        }
        // Cuts the text at the first dash three times and leaves the remainder for the fourth
        // field: "10-20-30-40" gives 10, 20 and 30 here and 40 below. An empty part does not touch
        // its field, and when no dash is left the remaining text stays whole.
        for (QLineEdit* field : {eCMYK1, eCMYK2, eCMYK3}) {
            const int dash = colour.indexOf(u'-');
            const QString part = dash < 0 ? QString() : colour.left(dash);
            if (dash >= 0)
                colour.remove(0, dash + 1);
            if (!part.isEmpty())
                field->setText(part);
        }
        if (!colour.isEmpty())
            eCMYK4->setText(colour);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\FormEditTrainTypes", "TFormEditTrainTypes::lbTrainTypesClick", &e);
    }
}

void TFormEditTrainTypes::btSaveClick() {
    try {
        QLineEdit* required[] = {eShortName, eLongName, ePrio, eCMYK1, eCMYK2, eCMYK3, eCMYK4};
        // One general message covers empty fields and stops at the first of them, so CheckValues
        // can rely on each field holding some text.
        for (QLineEdit* edit : required) {
            if (edit->text().trimmed().isEmpty()) {
                kvx::ui().Error(QStringLiteral("Alle Felder müssen ausgefüllt werden !"));
                return;
            }
        }
        if (!CheckValues())
            return;
        // Trimmed the same way as in CheckValues, so what is stored is what was checked.
        const QString shortName = eShortName->text().trimmed();
        // Joined in the order that lbTrainTypesClick takes apart again: 0, 100, 100 and 0 become
        // "0-100-100-0".
        const QString colour = eCMYK1->text().trimmed() + u'-' + eCMYK2->text().trimmed() + u'-' +
                               eCMYK3->text().trimmed() + u'-' + eCMYK4->text().trimmed();
        TVLMain* controller = &controller_;
        controller->WriteTrainTypePriority(shortName, ePrio->text().trimmed());
        controller->WriteTrainTypeLongName(shortName, eLongName->text().trimmed());
        controller->WriteTrainTypeCmyk(shortName, colour);
        // Stands after the three writes, so if one of them throws, the input is still in the
        // fields for another try.
        ClearFields();
        kvxshell::ReadTrainTypes(*controller, lbTrainTypes);
        SetNewMode(false);
    } catch (const std::exception& e) {
        // The exception's message is shown to the user, who would otherwise take the category for
        // saved.
        kvx::ui().Error(QStringLiteral("Fehler beim Speichern !\n\n") + kvx::UserMessage(e));
    }
}

bool TFormEditTrainTypes::CheckValues() {
    // What is stored here is read by every later print: the priority orders
    // the legend, the colour paints the category, the short name is the key
    // a train's category letters are looked up by. A value that cannot serve
    // there is refused now, with the fields kept for correcting, rather than
    // found by each print.
    QStringList problems;
    QLineEdit* firstBad = nullptr;
    // Problems are recorded through this lambda alone, which sets firstBad with the first of them.
    // A non-empty list therefore guarantees that firstBad is not null when it takes the focus at
    // the end.
    const auto refuse = [&](QLineEdit* field, const QString& problem) {
        problems << problem;
        if (!firstBad)
            firstBad = field;
    };
    const QString shortName = eShortName->text().trimmed();
    static const QString kNotInShortName = QStringLiteral("/=[];");
    // A single forbidden character is enough: "IC" passes, "IC2" is refused for its digit. Spaces
    // inside the name are allowed.
    const bool badShortName = std::any_of(shortName.begin(), shortName.end(), [](QChar c) {
        return c.isDigit() || c.category() == QChar::Other_Control || kNotInShortName.contains(c);
    });
    if (badShortName)
        refuse(eShortName, QStringLiteral("Die Kurzbezeichnung \"%1\" darf keine Ziffern und keines der "
                                          "Zeichen / = [ ] ; enthalten.")
                               .arg(shortName));
    int number = 0;
    const QString priority = ePrio->text().trimmed();
    // Only the conversion counts here; the priority has no range check.
    if (!kvx::Format::TryStrToInt(priority, number))
        refuse(ePrio, QStringLiteral("Die Priorität \"%1\" ist keine ganze Zahl.").arg(priority));
    const std::pair<QLineEdit*, QString> colours[] = {
        {eCMYK1, QStringLiteral("Cyan")},
        {eCMYK2, QStringLiteral("Magenta")},
        {eCMYK3, QStringLiteral("Gelb")},
        {eCMYK4, QStringLiteral("Schwarz")},
    };
    for (const auto& [field, name] : colours) {
        const QString value = field->text().trimmed();
        // The conversion must come first: number is shared by these checks and is compared only
        // after it was filled from this field. 0 and 100 pass, 101 is refused.
        if (!kvx::Format::TryStrToInt(value, number) || number < 0 || number > 100)
            refuse(field, QStringLiteral("Der Farbwert %1 \"%2\" ist keine ganze Zahl von 0 bis 100.")
                              .arg(name, value));
    }
    // The four fields are CMYK percentages; a file whose colours are given
    // otherwise could not read them.
    if (VLConfigurationData* settings = VLConfigurationData::Instance()) {
        const QString type = settings->ColourType();
        // Concerns the settings file as a whole, not one value, so the first colour field stands
        // in as the place to focus. Without a settings object this check is skipped.
        if (type != u"CMYK")
            refuse(eCMYK1, QStringLiteral("Die Farben in \"%1\" sind nicht als CMYK-Werte angegeben "
                                          "(ColorType=%2); eine CMYK-Farbe kann dort nicht "
                                          "gespeichert werden.")
                               .arg(VLConfigurationData::SettingsFile->FileName(), type));
    }
    if (problems.isEmpty())
        return true;
    // The problems appear together, one per line, so the user can correct them in one go.
    kvx::ui().Error(problems.join(u'\n') + QStringLiteral("\n\nEs wurde nichts gespeichert."));
    firstBad->setFocus();
    firstBad->selectAll();
    return false;
}

void TFormEditTrainTypes::btNewClick() {
    try {
        ClearFields();
        // The list is filled again so that a click on an existing category can lead back out of
        // new mode.
        kvxshell::ReadTrainTypes(controller_, lbTrainTypes);
        SetNewMode(true);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\FormEditTrainTypes", "TFormEditTrainTypes::btNewClick", &e);
    }
}

void TFormEditTrainTypes::btDeleteClick() {
    try {
        QListWidgetItem* item = lbTrainTypes->currentItem();
        // A list widget can have a current item that is not selected, so both are asked before
        // something is deleted.
        if (!item || !item->isSelected()) {
            kvx::ui().Error(QStringLiteral("Keine Zuggatung zum Löschen ausgewählt !"));
            return;
        }
        controller_.DeleteTrainType(item->text().trimmed());
        // Only after the item's text was used, because this destroys the item. The mode needs no
        // reset, as Delete is disabled in new mode.
        ClearFields();
        kvxshell::ReadTrainTypes(controller_, lbTrainTypes);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\FormEditTrainTypes", "TFormEditTrainTypes::btDeleteClick", &e);
    }
}
