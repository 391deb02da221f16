// The action list of the main window, its menus, context menus and tool bar.

#include <QActionGroup>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <QFileInfo>

#include <functional>

#include "document/VLDataToGrid.h"
#include "document/VLMain.h"
#include "document/VLMover.h"
#include "document/VLStation.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "platform/Ui.h"
#include "settings/VLConfigurationData.h"
#include "settings/VLErrorManagement.h"
#include "shell/ActionIcons.h"
#include "shell/CellEditors.h"
#include "shell/FormShiftCount.h"
#include "shell/FormTrackRename.h"
#include "shell/MainForm.h"
#include "shell/ShellSupport.h"
#include "ui_MainForm.h"

// ---------------------------------------------------------------------------
// Menu items

TMenuItem* TMenuItem::invoking_ = nullptr;

namespace {

// Hands the key of an action to another command while that command takes
// it: the taker answers whether it did.
class KeyDetour : public QObject {
public:
    // The action is the parent, so it frees the detour. Whatever the taker captures has to live as
    // long as the action does.
    KeyDetour(QAction* action, std::function<bool()> taker) : QObject(action), taker_(std::move(taker)) {
        action->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true swallows the shortcut before the action turns it into a trigger. Only key
        // presses are diverted: a click on a menu item or tool button still runs the action. The
        // taker does its work inside this test, so it must answer true only when it has acted.
        if (event->type() == QEvent::Shortcut && taker_())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> taker_;
};

} // namespace

TMenuItem::TMenuItem(const QString& name, QObject* parent) : QAction(parent) {
    setObjectName(name);
    // A click or a key on the item goes through Run, which passes it on to the linked action. The
    // item itself has no handler, so it can be linked to another action at any time.
    connect(this, &QAction::triggered, this, &TMenuItem::Run);
}

// Links the item to an action, or to another one later. The old connection is cut first, or
// changes of the former action would go on refreshing this item. A null action leaves the item
// unlinked with its last text, and Run then does nothing.
void TMenuItem::SetAction(QAction* action, bool followEnabled, const QString& captionOverride) {
    if (changed_)
        disconnect(changed_);
    action_ = action;
    followEnabled_ = followEnabled;
    captionOverride_ = captionOverride;
    if (!action)
        return;
    // Checkability, visibility and icon are copied once, here. Refresh later follows the text, the
    // hint and, if asked, the enabled state, so hiding the action afterwards does not hide the
    // item. The enabled state is copied at this point even for items that do not follow it later.
    setCheckable(action->isCheckable());
    setEnabled(action->isEnabled());
    setVisible(action->isVisible());
    setIcon(action->icon());
    changed_ = connect(action, &QAction::changed, this, &TMenuItem::Refresh);
    Refresh();
}

void TMenuItem::Refresh() {
    if (!action_)
        return;
    const QString caption = captionOverride_.isEmpty() ? action_->text() : captionOverride_;
    // An item with a caption of its own takes that caption as its hint too, without the mnemonic
    // marks. Otherwise the hint is the status tip of the action.
    const QString hint =
        captionOverride_.isEmpty() ? action_->statusTip() : QString(captionOverride_).remove(u'&');
    // The key is the action's; the item only shows it.
    const QString key = action_->property("key").toString();
    // Qt shows the part behind the tab in the shortcut column of a menu. Setting it as a real
    // shortcut would give the key to both item and action, and Qt triggers neither of two actions
    // with an ambiguous key.
    setText(key.isEmpty() ? caption : caption + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText));
    setStatusTip(hint);
    setToolTip(kvxshell::WithoutMnemonics(hint));
    // Items that do not follow get their state from elsewhere, such as SetDocumentMenusEnabled or
    // EnablePopupItem. Without this test, the next change of the action, even of its text, would
    // overwrite that state.
    if (followEnabled_)
        setEnabled(action_->isEnabled());
}

void TMenuItem::Run() {
    // An item that does not follow its action can look enabled while the action is disabled. The
    // action has the last word.
    if (!action_ || !action_->isEnabled())
        return;
    // invoking_ names the item whose action is running, so code reached from the handler can tell
    // where the command came from. The former value is put back, also after an exception: if a
    // handler triggers a second item, the outer one is named again once the inner one ends.
    TMenuItem* const before = invoking_;
    invoking_ = this;
    try {
        action_->trigger();
    } catch (...) {
        invoking_ = before;
        throw;
    }
    invoking_ = before;
}

// ---------------------------------------------------------------------------
// The action list

namespace {

using Handler = void (TMainForm::*)();

// One command as a table row, which BuildActions turns into a QAction. The name is the handle by
// which Action(), the edit menu list and the tool bar list find it, so a new name has to be
// entered there as well.
struct ActionDef {
    const char* name;
    const char* category;
    const char16_t* caption;
    // The key as the list gives it; empty for none.
    const char* key;
    // Holds the key. Keys listed for two commands go to one of them only,
    // so that no key is ambiguous: Ctrl+X/C/V to the edit-menu items, which
    // run whichever set of actions the cell click bound them to; Ctrl+Alt+G
    // to InsertWaggon (first in the list); F12 to OpenShowCase.
    bool holdsKey;
    // nullptr: the caption without "&"; u"": no hint.
    const char16_t* hint;
    Handler handler;
    // The picture in the tool bar and the menus (ActionIcons).
    const char16_t* icon;
};

#define H(name) &TMainForm::name

// A key listed with false is shown but not held by the action. CutMarkedObjects, for instance,
// lists Ctrl+X, so its menu items display it, while the working shortcut is put on the item
// MenuCutMarkedObjects in BuildMenus. A new row whose key is already held has to say false, or the
// key becomes ambiguous.
const ActionDef kActions[] = {
    {"CloseApp", "Datei", u"Be&enden", "Ctrl+Q", true, u"Programm beenden", H(CloseAppExecute),
     u"application-exit"},
    {"OpenRawData", "Datei", u"Rohdaten &importieren", "Ctrl+I", true, nullptr, H(OpenRawDataExecute),
     u"document-import"},
    {"OpenXMLData", "Datei", u"Transferdaten &öffnen", "Ctrl+O", true, nullptr, H(OpenXMLDataExecute),
     u"document-open"},
    {"Print", "Datei", u"Grafik &drucken", "Ctrl+P", true, u"Grafik drucken (PDF)", H(PrintExecute),
     u"document-print"},
    {"SaveXMLData", "Datei", u"Transferdaten &speichern", "Ctrl+S", true, nullptr, H(SaveXMLDataExecute),
     u"document-save"},
    {"CutMarkedObjects", "Bearbeiten", u"Objekt(e) / Text &ausschneiden", "Ctrl+X", false,
     u"Objekt(e) / Text &ausschneiden", H(CutMarkedObjectsExecute), u"edit-cut"},
    {"CopyMarkedObjects", "Bearbeiten", u"Objekt(e) / Text &kopieren", "Ctrl+C", false,
     u"Objekt(e) / Text &kopieren", H(CopyMarkedObjectsExecute), u"edit-copy"},
    {"PasteObjects", "Bearbeiten", u"Aus Zwischenablage einf&ügen", "Ctrl+V", false, nullptr,
     H(PasteObjectsExecute), u"edit-paste"},
    {"MirrorObjects", "Bearbeiten", u"&Markierte Objekte spiegeln", "Ctrl+M", true, nullptr,
     H(MirrorObjectsExecute), u"object-flip-horizontal"},
    {"SortTrainsByTime", "Ansicht", u"Züge sortieren nach &Uhrzeit", "F2", true, nullptr,
     H(SortTrainsByTimeExecute), u"clock"},
    {"SortTrainsByNumber", "Ansicht", u"Züge sortieren nach Zug&nummer", "F3", true, nullptr,
     H(SortTrainsByNumberExecute), u"format-list-ordered"},
    {"MoveObjectsLeftMultiple", "Bearbeiten", u"Objekt(e) um mehrere Positionen links schieben",
     "Shift+Ctrl+Left", true, nullptr, H(MoveObjectsLeftMultipleExecute), u"arrow-left-double"},
    {"MoveObjectsLeft", "Bearbeiten", u"Objekt(e) links schieben", "Ctrl+Left", true, nullptr,
     H(MoveObjectsLeftExecute), u"arrow-left"},
    {"MoveObjectsRight", "Bearbeiten", u"Objekt(e) rechts schieben", "Ctrl+Right", true, nullptr,
     H(MoveObjectsRightExecute), u"arrow-right"},
    {"MoveObjectsRightMultiple", "Bearbeiten", u"Objekt(e) um mehrere Positionen rechts schieben",
     "Shift+Ctrl+Right", true, nullptr, H(MoveObjectsRightMultipleExecute), u"arrow-right-double"},
    {"MoveTrainUpMultiple", "Bearbeiten", u"Markierten Zug/Züge nach oben verschieben", "Ctrl+Alt+O", true,
     nullptr, H(MoveTrainUpMultipleExecute), u"arrow-up"},
    {"MoveTrainDownMultiple", "Bearbeiten", u"Markierten Zug/Züge nach unten verschieben", "Ctrl+Alt+U", true,
     nullptr, H(MoveTrainDownMultipleExecute), u"arrow-down"},
    {"MirrorWaggon", "Bearbeiten", u"Wagen drehen", "Ctrl+Alt+W", true, nullptr, H(MirrorWaggonExecute),
     u"korvanex/car-turn"},
    {"EditObject", "Bearbeiten", u"Objekt b&earbeiten", "Ctrl+E", true, nullptr, H(EditObjectExecute),
     u"dialog-object-properties"},
    {"DeleteObject", "Bearbeiten", u"Objekt(e) löschen", "Del", true, nullptr, H(DeleteObjectExecute),
     u"edit-delete"},
    {"EditMarkedWaggons", "Bearbeiten", u"Markierte Wagen bearbeiten", "Shift+Ctrl+E", true, nullptr,
     H(EditMarkedWaggonsExecute), u"korvanex/car-edit"},
    {"AdjustTrain", "Bearbeiten", u"Zug ausrichten", "Ctrl+Alt+A", true, nullptr, H(AdjustTrainExecute),
     u"align-horizontal-left-to-anchor"},
    {"DeleteTrain", "Bearbeiten", u"Markierten &Zug / Züge löschen", "Ctrl+Del", true, nullptr,
     H(DeleteTrainExecute), u"edit-table-delete-row"},
    {"CopyTrain", "Bearbeiten", u"Markierten Zug / Züge auf Gleis k&opieren", "Ctrl+Alt+C", true, nullptr,
     H(CopyTrainExecute), u"tab-duplicate"},
    {"MoveTrain", "Bearbeiten", u"Markierten Zug / Züge auf Gleis &verschieben", "Ctrl+Alt+M", true, nullptr,
     H(MoveTrainExecute), u"selection-move-to-layer-below"},
    {"CopyTrainDirectly", "Bearbeiten", u"Züge direkt auf Gleis kopieren (Eintrag 1.Spalte)", "Ctrl+Alt+V",
     true, nullptr, H(CopyTrainDirectlyExecute), u"layer-duplicate"},
    {"MoveTrainDirectly", "Bearbeiten", u"Züge direkt auf Gleis verschieben (Eintrag 1.Spalte)", "Ctrl+Alt+X",
     true, nullptr, H(MoveTrainDirectlyExecute), u"go-jump"},
    {"RenameTrack", "Bearbeiten", u"Gleis &umbenennen", "Shift+Ctrl+R", true, nullptr, H(RenameTrackExecute),
     u"edit-rename"},
    {"DeleteTrack", "Bearbeiten", u"Gleis &löschen", "Shift+Ctrl+Del", true, nullptr, H(DeleteTrackExecute),
     u"tab-close"},
    {"SortTracks", "Bearbeiten", u"Gleise &sortieren", "F4", true, nullptr, H(SortTracksExecute),
     u"view-sort-ascending-name"},
    {"InsertTrain", "Bearbeiten", u"&Triebkopf/Lok einfügen", "Ctrl+Alt+T", true, nullptr,
     H(InsertTrainExecute), u"korvanex/loco-add"},
    {"InsertWaggon", "Bearbeiten", u"&Wagen einfügen", "Ctrl+Alt+G", true, nullptr, H(InsertWaggonExecute),
     u"korvanex/car-add"},
    {"InsertArrowLeft", "Bearbeiten", u"Richtungspfeil &LINKS", "Ctrl+Alt+Left", true, nullptr,
     H(InsertArrowLeftExecute), u"korvanex/arrow-insert-left"},
    {"InsertArrowRight", "Bearbeiten", u"Richtungspfeil &RECHTS", "Ctrl+Alt+Right", true, nullptr,
     H(InsertArrowRightExecute), u"korvanex/arrow-insert-right"},
    {"SetBannerToTrack", "Bearbeiten", u"Werbe&banner einfügen", "Ctrl+Alt+B", true, nullptr,
     H(SetBannerToTrackExecute), u"insert-image"},
    {"CopyCellText", "Bearbeiten", u"Objekt(e) / Text &kopieren", "Ctrl+C", false, nullptr,
     H(CopyCellTextExecute), u"edit-copy"},
    {"CutCellText", "Bearbeiten", u"Objekt(e) / Text &ausschneiden", "Ctrl+X", false, nullptr,
     H(CutCellTextExecute), u"edit-cut"},
    {"PasteCellText", "Bearbeiten", u"Aus Zwischenablage einf&ügen", "Ctrl+V", false, nullptr,
     H(PasteCellTextExecute), u"edit-paste"},
    {"ShowTrainInformationAlways", "Ansicht", u"Zug&info immer anzeigen", "F7", true, nullptr,
     H(ShowTrainInformationAlwaysExecute), u"view-split-left-right"},
    {"ShowStationsAlways", "Ansicht", u"&Bähnhöfe immer anzeigen", "F8", true, nullptr,
     H(ShowStationsAlwaysExecute), u"view-split-top-bottom"},
    {"ZoomIn", "Ansicht", u"Zeilenhöhe +1", "F9", true, nullptr, H(ZoomInExecute), u"zoom-in-y"},
    {"ZoomOut", "Ansicht", u"Zeilenhöhe  -1", "F10", true, nullptr, H(ZoomOutExecute), u"zoom-out-y"},
    {"Zoom", "Ansicht", u"&Zoom", "F11", true, nullptr, H(ZoomExecute), u"edit-find"},
    {"OpenShowCase", "Ansicht", u"Vitrine anzeigen", "F12", true, nullptr, H(OpenShowCaseExecute),
     u"view-presentation"},
    {"EditTrainTypes", "Datei", u"Zuggatungen bearbeiten", "Ctrl+Z", true, nullptr, H(EditTrainTypesExecute),
     u"tag-edit"},
    {"InsertBlankLine", "Bearbeiten", u"Leerzeile einfügen", "Ctrl+N", true, nullptr,
     H(InsertBlankLineExecute), u"edit-table-insert-row-below"},
    {"MarkRightEnd", "Bearbeiten", u"Rechtes Zugende ist relevant", "Ctrl+Alt+R", true, u"",
     H(MarkRightEndExecute), u"align-horizontal-right"},
    {"MarkLeftEnd", "Bearbeiten", u"Linkes Zugende ist relevant", "Ctrl+Alt+L", true, u"",
     H(MarkLeftEndExecute), u"align-horizontal-left"},
    {"EditCellImage", "Bearbeiten", u"Grafik einfügen / bearbeiten", "Ctrl+Alt+G", false, u"",
     H(EditCellImageExecute), u"edit-image"},
    {"ActionEditVitrinenDaten", "Einstellungen", u"&Vitrinendaten", "", true, u"",
     H(ActionEditVitrinenDatenExecute), u"view-presentation"},
    {"ActionSortPictoList", "Einstellungen", u"Sort. Piktoramme", "", true, u"",
     H(ActionSortPictoListExecute), u"view-sort"},
    {"ActionKVXCloudUpdate", "KVXOut", u"online Freigabe", "", true, u"", H(ActionKVXCloudUpdateExecute),
     u"cloud-upload"},
};

#undef H

// The edit menu and the tool bar as lists of action names; "-" is a
// separator, "*" marks an item of its own.
const QString kEditItems = QStringLiteral(
    "InsertBlankLine - CutMarkedObjects CopyMarkedObjects PasteObjects MirrorObjects - EditObject "
    "MoveObjectsLeft "
    "MoveObjectsRight MoveObjectsLeftMultiple MoveObjectsRightMultiple DeleteObject EditMarkedWaggons "
    "*Zielbahnhof "
    "MirrorWaggon - DeleteTrain CopyTrain MoveTrain CopyTrainDirectly MoveTrainDirectly MoveTrainUpMultiple "
    "MoveTrainDownMultiple AdjustTrain *Alignment -");
// Both lists are split at single spaces, so each piece of the literal that goes on needs its space
// at the end. A doubled space would give an empty name, and with it an item without an action.
const QString kToolBar = QStringLiteral(
    "CloseApp - OpenRawData - OpenXMLData SaveXMLData Print - SortTrainsByTime SortTrainsByNumber - "
    "CutMarkedObjects CopyMarkedObjects PasteObjects MirrorObjects - EditObject MoveObjectsLeft "
    "MoveObjectsRight "
    "MoveObjectsLeftMultiple MoveObjectsRightMultiple DeleteObject EditMarkedWaggons MirrorWaggon - "
    "DeleteTrain "
    "CopyTrain MoveTrain MoveTrainUpMultiple MoveTrainDownMultiple AdjustTrain - RenameTrack DeleteTrack "
    "SortTracks - "
    "ShowTrainInformationAlways ShowStationsAlways - ZoomIn ZoomOut Zoom - OpenShowCase "
    "ActionKVXCloudUpdate");

const QString kDestinationCaption = QStringLiteral("Zielbahnhof für markierte(n) Wagen bearbeiten");
const QString kAlignmentCaption = QStringLiteral("Zugausrichtung für Druck");

} // namespace

// Has to run before BuildMenus, which looks the actions up by name while it makes the items.
// Actions that are not yet there would leave the items unlinked.
void TMainForm::BuildActions() {
    for (const ActionDef& def : kActions) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(def.name));
        action->setText(QString::fromUtf16(def.caption));
        action->setProperty("category", QString::fromLatin1(def.category));
        const QString key = QString::fromLatin1(def.key);
        action->setProperty("key", key);
        // The "key" property is set in both cases, as TMenuItem takes the displayed key from it.
        // The shortcut itself goes to the holder alone.
        if (def.holdsKey && !key.isEmpty()) {
            action->setShortcut(QKeySequence(key));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // Three cases: a null hint gives the caption without "&", an empty one gives no hint, and
        // any other text is used as it stands. SaveXMLData has null and gets "Transferdaten
        // speichern"; MarkLeftEnd has an empty hint and leaves the status line blank.
        const QString hint = def.hint ? QString::fromUtf16(def.hint) : QString(action->text()).remove(u'&');
        action->setStatusTip(hint);
        // With an empty hint the caption stands in, so that MarkLeftEnd has a tool tip although it
        // has no status text.
        action->setToolTip(kvxshell::WithoutMnemonics(hint.isEmpty() ? action->text() : hint));
        const QString icon = QString::fromUtf16(def.icon);
        action->setProperty("iconName", icon);
        action->setIcon(ActionIcons::Icon(icon));
        ConnectCommand(action, def.handler);
        // Part of the window, so that its key works wherever the focus is.
        addAction(action);
        actions_.append(action);
    }
    // The banner command is not offered in this version.
    Action(QStringLiteral("SetBannerToTrack"))->setEnabled(false);
    // This must happen before the menus are built: TMenuItem::SetAction copies the visibility
    // once, so hiding the action later would leave its items in view.
    Action(QStringLiteral("SetBannerToTrack"))->setVisible(false);
    for (const char* name : {"MarkLeftEnd", "MarkRightEnd"})
        Action(QString::fromLatin1(name))->setCheckable(true);
}

// Gives the first action of that name, or null. The comparison is exact, including case, and
// BuildActions uses the results without a test, so names passed there must be in the table.
QAction* TMainForm::Action(const QString& name) const {
    for (QAction* action : actions_) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void TMainForm::ConnectCommand(QAction* command, void (TMainForm::*handler)()) {
    // A line naming a file written by the last command gives way to the next.
    connect(command, &QAction::triggered, StatusBar1, &QStatusBar::clearMessage);
    // The order of the three connections is the order of the calls. If the message were cleared
    // after the handler, the line the handler has just written to the status bar would be lost.
    connect(command, &QAction::triggered, this, kvx::Guarded(this, handler));
    // After the handler (slots run in the order they were connected), also
    // when it ended with a box: what it did is in the bar and on the pages.
    connect(command, &QAction::triggered, this, kvx::Guarded(this, &TMainForm::ShowDocumentAsItIs));
}

// The menu owns the item, and the item has a name of its own, so one action can stand in several
// menus: CopyMarkedObjects appears as MenuCopyMarkedObjects and as PopUpCopyMarkedObjects. An
// empty caption means the text of the action, which the item then follows.
TMenuItem* TMainForm::AddItem(QMenu* menu, const QString& actionName, const QString& itemName,
                              bool followEnabled, const QString& caption) {
    auto* item = new TMenuItem(itemName, menu);
    item->SetAction(Action(actionName), followEnabled, caption);
    menu->addAction(item);
    return item;
}

// Needs the finished actions and the menus of the form. The object names given here are more than
// labels: SetMenuItemAction and EnablePopupItem find the items by them, and the shortcuts for cut,
// copy and paste are attached by name further down.
void TMainForm::BuildMenus() {
    const auto mainName = [](const QString& action) {
        // The tab menu's sort item is "MenuSortTracks"; the main menu's gets its own name.
        return action == QStringLiteral("SortTracks") ? QStringLiteral("MenuItemSortTracks")
                                                      : QStringLiteral("Menu") + action;
    };

    // The drop-down menus are found by their names, as items of the bar too.
    for (QAction* top : MainMenu1->actions()) {
        if (top->menu())
            top->setObjectName(top->menu()->objectName());
    }

    // "&Datei"
    QMenu* file = ui_->menuItemFile;
    AddItem(file, QStringLiteral("OpenRawData"), mainName(QStringLiteral("OpenRawData")), true);
    file->addSeparator();
    AddItem(file, QStringLiteral("OpenXMLData"), mainName(QStringLiteral("OpenXMLData")), true);
    // A plain action without a link, because SetDocumentMenusEnabled sets its state directly.
    // Ctrl+S stands only in its text; the key itself is held by the SaveXMLData action, and both
    // run the same handler.
    menuItemSaveKVX =
        new QAction(QStringLiteral("Transferdaten &speichern\t") +
                        QKeySequence(QStringLiteral("Ctrl+S")).toString(QKeySequence::NativeText),
                    file);
    menuItemSaveKVX->setObjectName(QStringLiteral("menuItemSaveKVX"));
    ConnectCommand(menuItemSaveKVX, &TMainForm::SaveXMLDataExecute);
    file->addAction(menuItemSaveKVX);
    file->addSeparator();
    // Does not follow its action, since SetDocumentMenusEnabled switches this item with the
    // document.
    menuItemPrint = AddItem(file, QStringLiteral("Print"), QStringLiteral("menuItemPrint"), false);
    file->addSeparator();
    AddItem(file, QStringLiteral("EditTrainTypes"), mainName(QStringLiteral("EditTrainTypes")), true,
            QStringLiteral("Zuggattungen bearbeiten"));
    file->addSeparator();
    AddItem(file, QStringLiteral("CloseApp"), mainName(QStringLiteral("CloseApp")), true);

    // "&Bearbeiten" and the grid context menu share most of their items.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Fills both menus from the same list. EditObject, for example, becomes MenuEditObject in the
    // menu bar and PopUpEditObject in the context menu. Linked items of the main menu follow the
    // enabled state of their action; most of those in the context menu do not, so that
    // EnablePopupItem can switch them one at a time.
    const auto fillEdit = [&](QMenu* menu, bool popup) {
        const auto itemName = [&](const QString& action) {
            if (!popup)
                return mainName(action);
            // The one name that is not simply "PopUp" plus the action; lookups must use
            // PopUpMarkedWaggons.
            if (action == QStringLiteral("EditMarkedWaggons"))
                return QStringLiteral("PopUpMarkedWaggons");
            return QStringLiteral("PopUp") + action;
        };
        for (const QString& name : kEditItems.split(u' ')) {
            if (name == QStringLiteral("-")) {
                menu->addSeparator();
            } else if (name == QStringLiteral("*Zielbahnhof")) {
                auto* item = new QAction(kDestinationCaption, menu);
                item->setObjectName(popup ? QStringLiteral("MehrereWagenzielebearbeiten2")
                                          : QStringLiteral("MehrereWagenzielebearbeiten1"));
                // Starts hidden in both menus, although it is linked to its handler from the
                // beginning.
                item->setVisible(false);
                ConnectCommand(item, &TMainForm::MehrereWagenzielebearbeiten1Click);
                menu->addAction(item);
            } else if (name == QStringLiteral("*Alignment")) {
                QMenu* sub = menu->addMenu(kAlignmentCaption);
                sub->setObjectName(popup ? QStringLiteral("PopUpMarkEnd") : QStringLiteral("MenuMarkEnd"));
                // In the parent menu the submenu is represented by its menu action. That action
                // needs the name too, because the lookups compare the names of the entries in
                // menu->actions().
                sub->menuAction()->setObjectName(sub->objectName());
                // An action group is exclusive by default, so checking one of the two items
                // unchecks the other. Each menu has its own group, and the group joins the items,
                // not the actions behind them: Refresh carries no check mark from an action to its
                // item.
                auto* group = new QActionGroup(sub);
                TMenuItem* left = AddItem(
                    sub, QStringLiteral("MarkLeftEnd"),
                    popup ? QStringLiteral("PopUpMarkLeftEnd") : mainName(QStringLiteral("MarkLeftEnd")),
                    true, popup ? QString() : QStringLiteral("Linkes Zugende ist relevant"));
                TMenuItem* right = AddItem(
                    sub, QStringLiteral("MarkRightEnd"),
                    popup ? QStringLiteral("PopUpMarkRightEnd") : mainName(QStringLiteral("MarkRightEnd")),
                    true, popup ? QString() : QStringLiteral("Rechtes Zugende ist relevant"));
                left->setCheckable(true);
                right->setCheckable(true);
                group->addAction(left);
                group->addAction(right);
                // setChecked does not emit triggered, so Run is not called and no train is aligned
                // while the menu is being built.
                left->setChecked(true);
            } else {
                TMenuItem* item = AddItem(menu, name, itemName(name), !popup);
                // Both tests are needed: they pick MoveObjectsLeftMultiple and
                // MoveObjectsRightMultiple, while MoveTrainUpMultiple and MoveTrainDownMultiple
                // share the ending but stay visible. The two hidden commands can still be reached
                // by their keys, which the actions hold, and from the tool bar.
                if (name.endsWith(QStringLiteral("Multiple")) &&
                    name.startsWith(QStringLiteral("MoveObjects")))
                    item->setVisible(false);
            }
        }
        if (!popup) {
            // The track commands go into the main menu alone; for the mouse they are offered in
            // the context menu of the tabs, which is built further down.
            for (const char* name : {"RenameTrack", "DeleteTrack", "SortTracks"})
                AddItem(menu, QString::fromLatin1(name), mainName(QString::fromLatin1(name)), true);
            menu->addSeparator();
        }
        for (const char* name :
             {"InsertTrain", "InsertWaggon", "InsertArrowLeft", "InsertArrowRight", "SetBannerToTrack"})
            AddItem(menu, QString::fromLatin1(name), itemName(QString::fromLatin1(name)), !popup);
        if (popup) {
            AddItem(menu, QStringLiteral("EditCellImage"), QStringLiteral("PopUpInsertImage"), false);
            // The separator and the three text items start hidden. It is the items that are
            // hidden, not their actions, so CopyCellText and the other two can still be bound to a
            // visible item through SetMenuItemAction.
            QAction* separator = menu->addSeparator();
            separator->setVisible(false);
            AddItem(menu, QStringLiteral("CopyCellText"), QStringLiteral("PopUpCopyCellText"), false)
                ->setVisible(false);
            AddItem(menu, QStringLiteral("CutCellText"), QStringLiteral("PopUpCutCellText"), false)
                ->setVisible(false);
            AddItem(menu, QStringLiteral("PasteCellText"), QStringLiteral("PopUpInsertCellText"), false)
                ->setVisible(false);
        }
    };
    menuItemEdit = ui_->menuItemEdit;
    fillEdit(menuItemEdit, false);
    fillEdit(PopupMenu1, true);
    // The edit-menu items of cut, copy and paste hold the keys: they run the
    // set of actions the cell click bound them to.
    for (const auto& [item, key] :
         {std::pair{"MenuCutMarkedObjects", "Ctrl+X"}, std::pair{"MenuCopyMarkedObjects", "Ctrl+C"},
          std::pair{"MenuPasteObjects", "Ctrl+V"}}) {
        // Relies on fillEdit having made the items under the names that mainName builds. The
        // result is used without a test, so these three names have to match.
        auto* menuItem = menuItemEdit->findChild<TMenuItem*>(QString::fromLatin1(item));
        // The key stays with the item while the action behind it changes. If MenuCopyMarkedObjects
        // is linked to CopyCellText, Ctrl+C copies the text of the cell; linked back to
        // CopyMarkedObjects, it copies objects again.
        menuItem->setShortcut(QKeySequence(QString::fromLatin1(key)));
        menuItem->setShortcutContext(Qt::WindowShortcut);
        // Keys of menu items work while their menu is closed only when the
        // window holds them too.
        addAction(menuItem);
    }

    // "&KVX Ausgabe"
    menuItemKVXOut = ui_->menuItemKVXOut;
    // Makes an item for a command that has no row in the action table. It is bound straight to its
    // handler, so there is no action to follow and Run is not involved. The item is returned so
    // that the caller can add an icon or a key.
    const auto plainItem = [this](QMenu* menu, const QString& name, const QString& caption, Handler handler) {
        auto* item = new QAction(caption, menu);
        item->setObjectName(name);
        ConnectCommand(item, handler);
        menu->addAction(item);
        return item;
    };
    plainItem(menuItemKVXOut, QStringLiteral("Gleisdrucken1"), QStringLiteral("Gleis drucken"),
              &TMainForm::Gleisdrucken1Click)
        ->setIcon(ActionIcons::Icon(QStringLiteral("document-print")));
    plainItem(menuItemKVXOut, QStringLiteral("SammelWSAdrucken1"), QStringLiteral("Bahnhof drucken"),
              &TMainForm::SammelWSAdrucken1Click)
        ->setIcon(ActionIcons::Icon(QStringLiteral("document-print-direct")));
    plainItem(menuItemKVXOut, QStringLiteral("Bestellen1"), QStringLiteral("Bestellen"),
              &TMainForm::Bestellen1Click)
        ->setIcon(ActionIcons::Icon(QStringLiteral("mail-send")));
    menuItemKVXOut->addSeparator();
    AddItem(menuItemKVXOut, QStringLiteral("ActionKVXCloudUpdate"),
            mainName(QStringLiteral("ActionKVXCloudUpdate")), true);

    // "&Ansicht"
    menuItemView = ui_->menuItemView;
    for (const char* entry : {"SortTrainsByTime", "SortTrainsByNumber", "-", "ShowTrainInformationAlways",
                              "ShowStationsAlways", "-", "ZoomIn", "ZoomOut", "Zoom", "-", "OpenShowCase"}) {
        const QString name = QString::fromLatin1(entry);
        if (name == QStringLiteral("-"))
            menuItemView->addSeparator();
        else
            AddItem(menuItemView, name, mainName(name), true);
    }

    // "&Einstellungen"
    AddItem(ui_->menuItemSettings, QStringLiteral("ActionEditVitrinenDaten"),
            mainName(QStringLiteral("ActionEditVitrinenDaten")), true);
    AddItem(ui_->menuItemSettings, QStringLiteral("ActionSortPictoList"),
            mainName(QStringLiteral("ActionSortPictoList")), true);

    // "?": F12 belongs to "Vitrine anzeigen", so the about item shows it only.
    // Without a station there is no showcase to show: the key then opens the
    // about box, as its item says.
    QAction* about = plainItem(ui_->menuItemHelp, QStringLiteral("MenuItemInfo"),
                               QStringLiteral("Über Korvanex\t") +
                                   QKeySequence(Qt::Key_F12).toString(QKeySequence::NativeText),
                               &TMainForm::System1Click);
    about->setIcon(ActionIcons::Icon(QStringLiteral("help-about")));
    // The detour belongs to the action, so no pointer to it needs to be kept. With pages open the
    // taker answers false and F12 goes on to OpenShowCase; without pages it opens the box itself
    // and answers true, which ends the key event.
    new KeyDetour(Action(QStringLiteral("OpenShowCase")), [this] {
        if (HasPages())
            return false;
        System1Click();
        return true;
    });
    QAction* support = plainItem(ui_->menuItemHelp, QStringLiteral("MenuItemSupport"),
                                 QStringLiteral("&Support"), &TMainForm::Support1Click);
    support->setIcon(ActionIcons::Icon(QStringLiteral("help-contents")));
    support->setShortcut(QKeySequence(Qt::Key_F1));
    support->setShortcutContext(Qt::WindowShortcut);
    // F1 has no row in the action table, so the item holds it. As with the edit items, the window
    // must have the item too for the key to work while the menu is closed.
    addAction(support);

    // The tab context menu.
    pmPageControl = new QMenu(this);
    pmPageControl->setObjectName(QStringLiteral("pmPageControl"));
    AddItem(pmPageControl, QStringLiteral("RenameTrack"), QStringLiteral("PopUpRenameTrack"), true);
    AddItem(pmPageControl, QStringLiteral("DeleteTrack"), QStringLiteral("PopUpDeleteTrack"), true);
    AddItem(pmPageControl, QStringLiteral("SortTracks"), QStringLiteral("MenuSortTracks"), true);
    connect(pmPageControl, &QMenu::aboutToShow, this, &TMainForm::pmPageControlPopup);
    PageControl->SetTabContextMenu(pmPageControl);

    // The tool bar.
    ToolBar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const QString& name : kToolBar.split(u' ')) {
        if (name == QStringLiteral("-")) {
            ToolBar2->addSeparator();
            continue;
        }
        // The prefix keeps the names of the buttons apart from those of the menu items for the
        // same action.
        auto* button = new TMenuItem(QStringLiteral("ToolButton") + name, ToolBar2);
        // Enabled with the document (SetDocumentMenusEnabled), not with its action.
        button->SetAction(Action(name), false);
        ToolBar2->addAction(button);
    }

    // Disabled until a document is loaded.
    SetDocumentMenusEnabled(false);
}

// Uses the menus, items and buttons that BuildMenus has made, so it cannot be called earlier.
// Disabling a menu does not disable the actions that hold the keys: a shortcut such as Ctrl+E
// still reaches its handler without a document, and the test for pages there has to stop it.
void TMainForm::SetDocumentMenusEnabled(bool enabled) {
    for (QMenu* menu : {menuItemEdit, menuItemView, menuItemKVXOut})
        menu->menuAction()->setEnabled(enabled);
    menuItemSaveKVX->setEnabled(enabled);
    menuItemPrint->setEnabled(enabled);
    // Every button but those that need no document: quitting, and the two
    // ways to load one, which a new user must reach first.
    for (QAction* button : ToolBar2->actions()) {
        // Separators are no TMenuItem, so the cast gives null and the name stays empty. They are
        // then switched like the ordinary buttons, which does no harm to a separator.
        const auto* item = qobject_cast<TMenuItem*>(button);
        const QString action = item && item->Action() ? item->Action()->objectName() : QString();
        if (action != QStringLiteral("CloseApp") && action != QStringLiteral("OpenRawData") &&
            action != QStringLiteral("OpenXMLData"))
            button->setEnabled(enabled);
    }
}

// Can only enable; an item that should be off has to be disabled elsewhere first. It looks at the
// direct entries of the menu, so a submenu is found by its own name but its items are not. A null
// menu or an unknown name changes nothing.
void TMainForm::EnablePopupItem(QMenu* menu, const QString& name) {
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        if (item->objectName() == name)
            item->setEnabled(true);
    }
}

void TMainForm::SetMenuItemAction(QMenu* menu, const QString& name, QAction* action) {
    if (!menu || !action)
        return;
    for (QAction* item : menu->actions()) {
        if (auto* link = qobject_cast<TMenuItem*>(item); link && item->objectName() == name) {
            // The item is separated from the enabled state of the new action and then enabled in
            // any case. SetAction also copies the visibility, so a hidden item linked to a visible
            // action comes into view. Plain actions of the same name are passed over, as they have
            // no link to change.
            link->SetAction(action, false);
            link->setEnabled(true);
        }
    }
}

// The counterpart for the menu bar: it looks through the entries of each drop-down menu, but not
// into submenus. Here the item goes on following the enabled state of the action it is linked to,
// unlike in the version for a single menu.
void TMainForm::SetMenuItemAction(QMenuBar* menu, const QString& name, QAction* action) {
    if (!menu || !action)
        return;
    for (QAction* top : menu->actions()) {
        if (!top->menu())
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (auto* link = qobject_cast<TMenuItem*>(item); link && item->objectName() == name)
                link->SetAction(action, true);
        }
    }
}

// ---------------------------------------------------------------------------
// Edit and view commands: they hand the selection to the controller, the
// mover or the renderer and never change the model themselves.

namespace {

const QString kLeftEdge = QStringLiteral("Der Zug kann nicht noch weiter nach links veschoben werden!");
const QString kOneCar = QStringLiteral("Bitte wählen Sie zum \"Wagen drehen\" nur einen Wagen aus !");

// Commands without their precondition set the normal cursor and do nothing.
bool Refused(bool refuse) {
    // Hands its argument back, so that a handler can test, reset the cursor and return in one
    // statement.
    if (refuse)
        kvx::ui().SetBusyCursor(false);
    return refuse;
}

// A direction arrow (kind 1 left, 2 right) in every selected row; the
// selection fields keep their values.
void InsertArrows(TMainForm& form, int kind) {
    // The bounds are copied before the loop, so the range stays fixed even if a call changes the
    // selection fields on the way.
    const int top = form.SelTop, bottom = form.SelBottom, left = form.SelLeft;
    for (int row = top; row <= bottom; ++row)
        form.Controller().InsertObject(form.PageControl, row, left, true, kind);
}

// Redraws the active page with the controller's frozen rows and columns,
// the row height changed by the step.
void RedrawActivePage(TMainForm& form, int step) {
    kvx::BusyCursor busy;
    TVLMain* controller = &form.Controller();
    // A step of 0 keeps the row height. The two freeze commands use it to bring changed FixedRows
    // or FixedCols onto the page.
    controller->ChangeRowHeight(step, form.PageControl, controller->FixedRows, controller->FixedCols);
}

bool HasPages(const TMainForm& form) {
    return form.PageControl && form.PageControl->PageCount() > 0;
}

// One step of the mover on the active grid with the window's selection,
// which it then selects again. False when the step was refused.
bool StepMarked(TMainForm& form, int direction) {
    return form.MoveMarked(direction, 1);
}

// A count move: the dialog asks for the count, then one step at a time with
// the checks of the single move before each. The first refused step ends
// the count: its message is told once, and the objects stay where the last
// step took them. The dialog goes after a completed move (also after
// Cancel); a move ended by a message keeps it.
void MoveByCount(TMainForm& form, int direction) {
    const bool left = direction == TVLMove::Left;
    // The dialog is made when it is needed. After a move that was broken off it is still there and
    // is used again, so the direction is set on each call and not just when it is made.
    if (!form.FormShiftCount)
        form.FormShiftCount = std::make_unique<TFormShiftCount>(&form);
    form.FormShiftCount->SetDirection(left ? QStringLiteral("nach links") : QStringLiteral("nach rechts"));
    kvx::ui().ExecDialog(*form.FormShiftCount);
    // The checks are repeated for each step because a step moves the selection they look at. With
    // SelLeft at 9, steps of one column and a count of 3 to the left, the objects go to 8 and to
    // 7; the third round meets the edge, tells so once and leaves them at 7. A count of 0 skips
    // the loop.
    for (int i = 0; i < form.FormShiftCount->ShiftValue; ++i) {
        if (Refused(!HasPages(form) || form.SelLeft < 7)) {
            form.Controller().Mover().ShowMoveMessage(3);
            return;
        }
        if (left && Refused(form.SelLeft == 7)) {
            kvx::ui().Information(kLeftEdge);
            return;
        }
        if (!StepMarked(form, direction))
            return;
    }
    // Reached only when no step was refused, since the refusals above return. The next count move
    // then starts with a new dialog.
    form.FormShiftCount.reset();
}

// The marked trains to another track; afterwards the first marked row is
// selected again, or the row above it when it went.
void TransferMarkedTrains(TMainForm& form, const QString& target, bool copy) {
    if (Refused(!HasPages(form)))
        return;
    {
        // The block limits the busy cursor to the transfer itself; it ends before the selection is
        // restored.
        kvx::BusyCursor busy;
        form.Controller().TransferTrains(form.PageControl, form.SelTop, form.SelBottom, true, true, target,
                                         copy);
    }
    // Fetched after the transfer, so that it is the grid that is active now. Without one the
    // selection fields stay as they are.
    kvx::StringGrid* grid = form.Controller().ActiveGrid(form.PageControl);
    if (!grid)
        return;
    // SelTop is given as both the first and the last row, so a single row gets marked. If rows 8
    // and 9 were the last ones and have gone, row 8 cannot be selected and row 7 is tried; if that
    // fails too, nothing is marked.
    if (!grid->SelectRange(form.SelLeft, form.SelTop, form.SelRight, form.SelTop)) {
        --form.SelTop;
        if (!grid->SelectRange(form.SelLeft, form.SelTop, form.SelRight, form.SelTop))
            grid->ClearSelection();
    }
    // One row is marked now; the next command must not reach below it.
    form.SelBottom = form.SelTop;
}

// Every train row whose column 0 names a track goes there; the rows are
// handled from the bottom up, so the rows still to come keep their numbers.
void TransferTrainsDirectly(TMainForm& form, bool copy) {
    if (Refused(!HasPages(form)))
        return;
    try {
        kvx::BusyCursor busy;
        kvx::StringGrid* grid = form.Controller().ActiveGrid(form.PageControl);
        if (!grid)
            return;
        QList<int> rows;
        QStringList targets;
        // Starts at row 2, below the two rows that ShowStationsAlwaysExecute can freeze. Rows and
        // targets are gathered before the first transfer, so that a change to the grid cannot
        // alter which trains go or where.
        for (int row = 2; row < grid->RowCount(); ++row) {
            const QString text = grid->Cell(0, row);
            if (!text.trimmed().isEmpty()) {
                rows.append(row);
                targets.append(text);
            }
        }
        // With entries in rows 4, 6 and 9 the order is 9, 6, 4: taking row 9 out leaves 4 and 6
        // where they were. The index is signed, so for an empty list it starts at -1 and the loop
        // does not run.
        for (qsizetype i = rows.size() - 1; i >= 0; --i)
            form.Controller().TransferTrains(form.PageControl, rows[i], rows[i], false, false, targets[i],
                                             copy);
        // Called once after the last transfer, not for each train.
        form.Controller().RebuildModifiedTracks(form.PageControl);
    } catch (const std::exception& e) {
        // Some trains may have gone and others not: the user must know.
        VL_LOG_EXCEPTION(&form, "Code\\Main", "TMainForm::TransferTrainsDirectly", &e);
        kvx::ui().Error(QStringLiteral("Die Züge konnten nicht alle auf ihre Gleise verschoben werden.\n\n") +
                        kvx::UserMessage(e));
    }
}

} // namespace

void TMainForm::CutMarkedObjectsExecute() {
    if (Refused(!HasPages() || SelLeft < 7))
        return;
    // Cut and copy share this call: false takes the objects away, true leaves them. Only the top
    // row of the selection is passed on, so a marking over several rows acts on its first one.
    Controller().CopyMarkedObjects(PageControl, SelTop, SelLeft, SelRight, false);
}

void TMainForm::CopyMarkedObjectsExecute() {
    if (Refused(!HasPages() || SelLeft < 7))
        return;
    Controller().CopyMarkedObjects(PageControl, SelTop, SelLeft, SelRight, true);
}

void TMainForm::PasteObjectsExecute() {
    if (Refused(!HasPages() || SelLeft < 7))
        return;
    // The top left corner of the marking is the place to paste at; how far the marking reaches is
    // not passed on.
    Controller().PasteObjects(PageControl, SelTop, SelLeft);
}

void TMainForm::MirrorObjectsExecute() {
    if (Refused(!HasPages() || SelLeft < 7))
        return;
    // As in InsertArrows, the bounds are copied so that calls within the loop cannot shift the
    // range. Each row is mirrored by itself between the same two columns.
    const int top = SelTop, bottom = SelBottom, left = SelLeft, right = SelRight;
    for (int row = top; row <= bottom; ++row)
        Controller().MirrorObjects(PageControl, row, left, right);
}

void TMainForm::DeleteObjectExecute() {
    if (Refused(!HasPages() || SelectedCol < 6))
        return;
    // Row 1 lies above the train rows, which start at 2, so there is no object to delete in it.
    if (SelTop == 1)
        return;
    Controller().DeleteObjects(PageControl, SelTop, SelLeft, SelRight);
}

void TMainForm::EditObjectExecute() {
    if (Refused(!HasPages()))
        return;
    // The third argument chooses what is edited: false here for the object, true in
    // EditCellImageExecute for the picture. Both work on the current cell, not on the marked
    // range.
    CellEditors().EditCell(SelectedRow, SelectedCol, false, PageControl);
}

void TMainForm::EditCellImageExecute() {
    if (Refused(!HasPages()))
        return;
    try {
        CellEditors().EditCell(SelectedRow, SelectedCol, true, PageControl);
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::EditCellImageExecute", &e);
        // A picture that cannot be shown must not end the command loudly.
    }
}

void TMainForm::EditMarkedWaggonsExecute() {
    if (Refused(!HasPages()))
        return;
    // The right column comes before the left one in this call, the reverse of DeleteObjects and
    // CopyMarkedObjects. Both are plain integers, so the compiler would not notice a swap.
    CellEditors().EditMarkedWaggons(PageControl, SelTop, SelRight, SelLeft);
}

void TMainForm::MehrereWagenzielebearbeiten1Click() {
    if (Refused(!HasPages()))
        return;
    Controller().SetDestinationOfObjects(PageControl, SelTop, SelLeft, SelRight);
}

void TMainForm::CopyCellTextExecute() {
    // The three text commands differ in the mode alone. They take the one current cell,
    // SelectedRow and SelectedCol, whereas the object commands take the marked range.
    Controller().CellTextClipboard(SelectedRow, SelectedCol, TVLMain::CellTextCopy, PageControl);
}

void TMainForm::CutCellTextExecute() {
    Controller().CellTextClipboard(SelectedRow, SelectedCol, TVLMain::CellTextCut, PageControl);
}

void TMainForm::PasteCellTextExecute() {
    Controller().CellTextClipboard(SelectedRow, SelectedCol, TVLMain::CellTextPaste, PageControl);
}

void TMainForm::EditTrainTypesExecute() {
    CellEditors().ShowTrainTypesDialog();
}

void TMainForm::ActionSortPictoListExecute() {
    ShowSortPictogramsDialog(Controller(), this);
}

void TMainForm::InsertTrainExecute() {
    if (Refused(!HasPages() || SelLeft < 7))
        return;
    // The flag tells a locomotive or power head (true) from a car (false, in InsertWaggonExecute).
    // The last argument is 0 for a normal object; InsertArrows passes 1 or 2 there to get an
    // arrow.
    Controller().InsertObject(PageControl, SelTop, SelLeft, true, 0);
}

void TMainForm::InsertWaggonExecute() {
    if (Refused(!HasPages() || SelLeft < 6))
        return;
    Controller().InsertObject(PageControl, SelTop, SelLeft, false, 0);
}

void TMainForm::InsertArrowLeftExecute() {
    if (Refused(!HasPages() || SelLeft < 6))
        return;
    InsertArrows(*this, 1);
}

void TMainForm::InsertArrowRightExecute() {
    // A right arrow needs column 7 or beyond, while a left arrow and a car are also accepted in
    // column 6.
    if (Refused(!HasPages() || SelLeft < 7))
        return;
    InsertArrows(*this, 2);
}

void TMainForm::MirrorWaggonExecute() {
    if (Refused(!HasPages()))
        return;
    kvx::BusyCursor busy;
    // A marking over several rows is turned away before the grid is read, because the comparison
    // below looks at both ends in the top row only.
    if (SelTop != SelBottom) {
        kvx::ui().Information(kOneCar);
        return;
    }
    kvx::StringGrid* grid = Controller().ActiveGrid(PageControl);
    if (!grid)
        return;
    // Two cars alike read the same text: both ends must lie in one car.
    if (grid->Cell(SelRight, SelTop) != grid->Cell(SelLeft, SelTop) ||
        grid->BaseCell(SelRight, SelTop) != grid->BaseCell(SelLeft, SelTop)) {
        kvx::ui().Information(kOneCar);
        return;
    }
    // Turns the car at the current cell. The marked range has served its purpose in the checks
    // above and is not passed on.
    Controller().Renderer().MirrorWaggon(SelectedRow, SelectedCol, grid, PageControl);
}

void TMainForm::MoveObjectsLeftMultipleExecute() {
    // Checked before MoveByCount as well as inside it, so that the dialog does not come up when
    // there is no page to work on.
    if (Refused(!HasPages()))
        return;
    MoveByCount(*this, TVLMove::Left);
}

void TMainForm::MoveObjectsRightMultipleExecute() {
    if (Refused(!HasPages()))
        return;
    MoveByCount(*this, TVLMove::Right);
}

void TMainForm::MoveTrainUpMultipleExecute() {
    if (Refused(!HasPages()))
        return;
    kvx::BusyCursor busy;
    // Goes a single step in spite of the "Multiple" in the name. Nothing follows that would depend
    // on the answer, so it is dropped.
    StepMarked(*this, TVLMove::Up);
}

void TMainForm::MoveTrainDownMultipleExecute() {
    if (Refused(!HasPages()))
        return;
    kvx::BusyCursor busy;
    StepMarked(*this, TVLMove::Down);
}

void TMainForm::AdjustTrainExecute() {
    if (Refused(!HasPages()))
        return;
    QString letter;
    if (!kvx::ui().InputBox(QStringLiteral("Objekt(e) ausrichten"),
                            QStringLiteral("Ausrichtung nach Buchstabe:"), letter))
        return;
    // Set only after the input box has closed, so that the user does not type the letter under a
    // busy cursor. A cancelled input has already returned by now.
    kvx::BusyCursor busy;
    kvx::StringGrid* grid = Controller().ActiveGrid(PageControl);
    if (!grid)
        return;
    int column = 0;
    for (int row = SelTop; row <= SelBottom; ++row) {
        // The marking can have gaps; rows between SelTop and SelBottom that are not selected keep
        // their place. Each adjusted row overwrites column, so the value of the last one counts.
        if (Controller().IsRowSelected(grid, row))
            column = Controller().AdjustTrain(PageControl, row, SelLeft, letter);
    }
    grid->ClearSelection();
    // Marks the range again in its old width at the new place. With SelLeft 10, SelRight 12 and a
    // returned column of 8, columns 8 to 10 are marked. The rows between SelTop and SelBottom are
    // then marked without gaps.
    grid->SelectRange(column, SelTop, column + (SelRight - SelLeft), SelBottom);
}

void TMainForm::DeleteTrainExecute() {
    // Deleting is a transfer to the track of this name with copy off, so it takes the same path as
    // moving, including the new selection afterwards.
    TransferMarkedTrains(*this, QStringLiteral("gelöschte Züge"), false);
}

void TMainForm::CopyTrainExecute() {
    // Differs from MoveTrainExecute only in the last argument, which says whether the trains also
    // stay where they are.
    TransferMarkedTrains(*this, QStringLiteral("0"), true);
}

void TMainForm::MoveTrainExecute() {
    TransferMarkedTrains(*this, QStringLiteral("0"), false);
}

void TMainForm::CopyTrainDirectlyExecute() {
    TransferTrainsDirectly(*this, true);
}

void TMainForm::MoveTrainDirectlyExecute() {
    TransferTrainsDirectly(*this, false);
}

void TMainForm::RenameTrackExecute() {
    try {
        // A name that is already taken is the one case that starts a new round; the other ways
        // through the loop return. The dialog then starts again from the old name, since each
        // round reads the caption anew.
        for (;;) {
            if (!HasPages())
                return;
            const int index = PageControl->ActivePageIndex();
            const QString oldCaption = PageControl->Caption(index);
            // The page of the train store keeps its name, so the dialog does not open for it.
            if (oldCaption == kTrainStore)
                return;
            if (!FormTrackRename)
                FormTrackRename = std::make_unique<TFormTrackRename>(nullptr);
            // TrackCaption carries the name both ways: the old one in, the chosen one out. If it
            // comes back unchanged there is nothing to rename.
            FormTrackRename->TrackCaption = oldCaption;
            kvx::ui().ExecDialog(*FormTrackRename);
            const QString newCaption = FormTrackRename->TrackCaption;
            if (newCaption == oldCaption)
                return;
            TrackList* tracks = Document().Station().Tracks.get();
            if (!tracks)
                return;
            // The unchanged name has already returned above, so a hit here is another track. The
            // comparison is exact, including case.
            const bool taken = std::any_of(tracks->begin(), tracks->end(),
                                           [&](const auto& track) { return track->No == newCaption; });
            if (taken) {
                kvx::ui().Information(
                    QStringLiteral("Ein Gleis mit dieser Bezeichnung ist schon vorhanden!"));
                continue;
            }
            for (const auto& track : *tracks) {
                if (track->No == oldCaption) {
                    // The showcases of the track go with it.
                    Document().Station().RenameTrack(*track, newCaption);
                    // The tab follows once the station has taken the new name. If renaming throws,
                    // the tab still shows the old one.
                    PageControl->SetCaption(index, newCaption);
                    break;
                }
            }
            return;
        }
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::RenameTrackExecute", &e);
    }
}

void TMainForm::SortTracksExecute() {
    Controller().SortTracks(PageControl);
}

void TMainForm::SortTrainsByTimeExecute() {
    if (Refused(!HasPages()))
        return;
    kvx::BusyCursor busy;
    Controller().SortTrainsByTime(PageControl);
}

void TMainForm::SortTrainsByNumberExecute() {
    if (Refused(!HasPages()))
        return;
    kvx::BusyCursor busy;
    Controller().SortTrainsByNumber(PageControl);
}

void TMainForm::ShowTrainInformationAlwaysExecute() {
    if (Refused(!HasPages()))
        return;
    TVLMain* controller = &Controller();
    // Switches between 5 and 1 frozen columns: the first column stays frozen even when the train
    // information scrolls. A value other than 5 goes to 5.
    controller->FixedCols = controller->FixedCols == 5 ? 1 : 5;
    RedrawActivePage(*this, 0);
}

void TMainForm::ShowStationsAlwaysExecute() {
    if (Refused(!HasPages()))
        return;
    TVLMain* controller = &Controller();
    // Unlike the columns, the rows go down to 0, so the headings scroll away completely when this
    // is off.
    controller->FixedRows = controller->FixedRows == 2 ? 0 : 2;
    RedrawActivePage(*this, 0);
}

void TMainForm::ZoomInExecute() {
    if (Refused(!HasPages()))
        return;
    // One press hands on a step of 10, where the caption speaks of +1. ZoomOutExecute passes -10,
    // the same step back.
    RedrawActivePage(*this, 10);
}

void TMainForm::ZoomOutExecute() {
    if (Refused(!HasPages()))
        return;
    RedrawActivePage(*this, -10);
}

void TMainForm::InsertBlankLineExecute() {
    if (Refused(!HasPages()))
        return;
    kvx::BusyCursor busy;
    // Goes by the last marked row, where most commands on a marking start from SelTop.
    Controller().InsertEmptyTrain(PageControl, SelBottom);
}

void TMainForm::MarkLeftEndExecute() {
    // -1 stands for the left end and 1, in MarkRightEndExecute, for the right one. Of a marking
    // over several rows the top row alone is named.
    Controller().SetTrainAlignment(SelTop, -1);
    // The click is repeated by code after the alignment has been set; done before, it would still
    // meet the old value.
    ClickCell(Controller().ActiveGrid(PageControl), SelTop, SelLeft);
}

void TMainForm::MarkRightEndExecute() {
    Controller().SetTrainAlignment(SelTop, 1);
    ClickCell(Controller().ActiveGrid(PageControl), SelTop, SelLeft);
}

void TMainForm::SetBannerToTrackExecute() {
    if (Refused(!HasPages()))
        return;
    try {
        // The settings may be missing. The file dialog then gets no start folder, and the chosen
        // one is not remembered.
        VLConfigurationData* settings = VLConfigurationData::Instance();
        kvx::FileDialogRequest request;
        request.folder = settings ? settings->Picturepath : QString();
        request.fileName = QStringLiteral("*.*");
        request.filter = QStringLiteral("Zulässige Grafikformate (*.bmp , *.jpg , *.jpeg)|*.bmp; *.jpg; "
                                        "*.jpeg|Alle Dateien (*.*)|*.*");
        request.defaultExt = QStringLiteral("bmp;jpg;jpeg");
        const QString file = kvx::ui().OpenFileName(request);
        // An empty name means that no file was chosen; the banner and the remembered folder stay
        // as they are.
        if (file.isEmpty())
            return;
        Controller().SetBannerToTrack(PageControl, file);
        // The folder is stored after the banner has been set, so a failure there leaves the old
        // one. absolutePath gives the folder without a closing slash, hence the added one:
        // "D:/Bilder/a.jpg" is stored as "D:/Bilder/".
        if (settings)
            settings->SetPicturePath(QFileInfo(file).absolutePath() + u'/');
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\Main", "TMainForm::SetBannerToTrackExecute", &e);
    }
}
