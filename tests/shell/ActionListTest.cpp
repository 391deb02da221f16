// The main window's action list, menus and tool bar as the user meets them.

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolTip>

#include "platform/StringGridView.h"

#include <map>

#include "shell/ShellTestSupport.h"

namespace kvxtest {
namespace {

// One row of the expected action list. The texts are UTF-8 literals with umlauts, so the tests
// convert them with fromUtf8. An "&" in a caption marks the letter that picks the item in a menu.
struct ActionRow {
    const char* name;
    const char* category;
    const char* caption;
    // Empty where the command has no key. A key may stand in two rows, such as Ctrl+X for
    // CutMarkedObjects and CutCellText, so this is the key noted for the command and not proof
    // that its action holds the shortcut.
    const char* key;
};

// The list in its order: name, category, caption, key.
const ActionRow kList[] = {
    {"CloseApp", "Datei", "Be&enden", "Ctrl+Q"},
    {"OpenRawData", "Datei", "Rohdaten &importieren", "Ctrl+I"},
    {"OpenXMLData", "Datei", "Transferdaten &öffnen", "Ctrl+O"},
    {"Print", "Datei", "Grafik &drucken", "Ctrl+P"},
    {"SaveXMLData", "Datei", "Transferdaten &speichern", "Ctrl+S"},
    {"CutMarkedObjects", "Bearbeiten", "Objekt(e) / Text &ausschneiden", "Ctrl+X"},
    {"CopyMarkedObjects", "Bearbeiten", "Objekt(e) / Text &kopieren", "Ctrl+C"},
    {"PasteObjects", "Bearbeiten", "Aus Zwischenablage einf&ügen", "Ctrl+V"},
    {"MirrorObjects", "Bearbeiten", "&Markierte Objekte spiegeln", "Ctrl+M"},
    {"SortTrainsByTime", "Ansicht", "Züge sortieren nach &Uhrzeit", "F2"},
    {"SortTrainsByNumber", "Ansicht", "Züge sortieren nach Zug&nummer", "F3"},
    {"MoveObjectsLeftMultiple", "Bearbeiten", "Objekt(e) um mehrere Positionen links schieben",
     "Shift+Ctrl+Left"},
    {"MoveObjectsLeft", "Bearbeiten", "Objekt(e) links schieben", "Ctrl+Left"},
    {"MoveObjectsRight", "Bearbeiten", "Objekt(e) rechts schieben", "Ctrl+Right"},
    {"MoveObjectsRightMultiple", "Bearbeiten", "Objekt(e) um mehrere Positionen rechts schieben",
     "Shift+Ctrl+Right"},
    {"MoveTrainUpMultiple", "Bearbeiten", "Markierten Zug/Züge nach oben verschieben", "Ctrl+Alt+O"},
    {"MoveTrainDownMultiple", "Bearbeiten", "Markierten Zug/Züge nach unten verschieben", "Ctrl+Alt+U"},
    {"MirrorWaggon", "Bearbeiten", "Wagen drehen", "Ctrl+Alt+W"},
    {"EditObject", "Bearbeiten", "Objekt b&earbeiten", "Ctrl+E"},
    {"DeleteObject", "Bearbeiten", "Objekt(e) löschen", "Del"},
    {"EditMarkedWaggons", "Bearbeiten", "Markierte Wagen bearbeiten", "Shift+Ctrl+E"},
    {"AdjustTrain", "Bearbeiten", "Zug ausrichten", "Ctrl+Alt+A"},
    {"DeleteTrain", "Bearbeiten", "Markierten &Zug / Züge löschen", "Ctrl+Del"},
    {"CopyTrain", "Bearbeiten", "Markierten Zug / Züge auf Gleis k&opieren", "Ctrl+Alt+C"},
    {"MoveTrain", "Bearbeiten", "Markierten Zug / Züge auf Gleis &verschieben", "Ctrl+Alt+M"},
    {"CopyTrainDirectly", "Bearbeiten", "Züge direkt auf Gleis kopieren (Eintrag 1.Spalte)", "Ctrl+Alt+V"},
    {"MoveTrainDirectly", "Bearbeiten", "Züge direkt auf Gleis verschieben (Eintrag 1.Spalte)", "Ctrl+Alt+X"},
    {"RenameTrack", "Bearbeiten", "Gleis &umbenennen", "Shift+Ctrl+R"},
    {"DeleteTrack", "Bearbeiten", "Gleis &löschen", "Shift+Ctrl+Del"},
    {"SortTracks", "Bearbeiten", "Gleise &sortieren", "F4"},
    {"InsertTrain", "Bearbeiten", "&Triebkopf/Lok einfügen", "Ctrl+Alt+T"},
    {"InsertWaggon", "Bearbeiten", "&Wagen einfügen", "Ctrl+Alt+G"},
    {"InsertArrowLeft", "Bearbeiten", "Richtungspfeil &LINKS", "Ctrl+Alt+Left"},
    {"InsertArrowRight", "Bearbeiten", "Richtungspfeil &RECHTS", "Ctrl+Alt+Right"},
    {"SetBannerToTrack", "Bearbeiten", "Werbe&banner einfügen", "Ctrl+Alt+B"},
    {"CopyCellText", "Bearbeiten", "Objekt(e) / Text &kopieren", "Ctrl+C"},
    {"CutCellText", "Bearbeiten", "Objekt(e) / Text &ausschneiden", "Ctrl+X"},
    {"PasteCellText", "Bearbeiten", "Aus Zwischenablage einf&ügen", "Ctrl+V"},
    {"ShowTrainInformationAlways", "Ansicht", "Zug&info immer anzeigen", "F7"},
    {"ShowStationsAlways", "Ansicht", "&Bähnhöfe immer anzeigen", "F8"},
    {"ZoomIn", "Ansicht", "Zeilenhöhe +1", "F9"},
    {"ZoomOut", "Ansicht", "Zeilenhöhe  -1", "F10"},
    {"Zoom", "Ansicht", "&Zoom", "F11"},
    {"OpenShowCase", "Ansicht", "Vitrine anzeigen", "F12"},
    {"EditTrainTypes", "Datei", "Zuggatungen bearbeiten", "Ctrl+Z"},
    {"InsertBlankLine", "Bearbeiten", "Leerzeile einfügen", "Ctrl+N"},
    {"MarkRightEnd", "Bearbeiten", "Rechtes Zugende ist relevant", "Ctrl+Alt+R"},
    {"MarkLeftEnd", "Bearbeiten", "Linkes Zugende ist relevant", "Ctrl+Alt+L"},
    {"EditCellImage", "Bearbeiten", "Grafik einfügen / bearbeiten", "Ctrl+Alt+G"},
    {"ActionEditVitrinenDaten", "Einstellungen", "&Vitrinendaten", ""},
    {"ActionSortPictoList", "Einstellungen", "Sort. Piktoramme", ""},
    {"ActionKVXCloudUpdate", "KVXOut", "online Freigabe", ""},
};

// Turns a menu's items into object names, with "-" for a separator, so that one comparison covers
// both order and grouping. Hidden items are listed too, since visibility is not asked.
QStringList Names(const QList<QAction*>& items) {
    QStringList names;
    for (QAction* item : items)
        names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
    return names;
}

TEST_F(ShellTest, ActionListHoldsEveryCommandInOrder) {
    StartWithDocument();
    const QList<QAction*>& actions = form->ActionListMain();
    // This has to stop the test on a mismatch: the loop below uses the row number as index into
    // the form's list and would run past its end if that were shorter.
    ASSERT_EQ(actions.size(), qsizetype(std::size(kList)));
    for (std::size_t i = 0; i < std::size(kList); ++i) {
        const ActionRow& row = kList[i];
        // Names the row in each failure message of this pass, as the comparisons below don't say
        // which command they belong to.
        SCOPED_TRACE(row.name);
        QAction* action = actions[qsizetype(i)];
        EXPECT_EQ(action->objectName(), QString::fromUtf8(row.name));
        // Category and key are dynamic properties of the action. One that was never set reads as
        // an empty string, so a row with an empty key also accepts an action without that
        // property.
        EXPECT_EQ(action->property("category").toString(), QString::fromUtf8(row.category));
        EXPECT_EQ(action->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(action->property("key").toString(), QString::fromUtf8(row.key));
    }
}

TEST_F(ShellTest, HintsRepeatTheCaptionExceptWhereTheyDiffer) {
    StartWithDocument();
    // The exceptions to the rule that a hint is the caption without its "&". Two hints keep the
    // mark, two have a wording of their own, and an empty QString demands an empty hint.
    // CutCellText has the same caption as CutMarkedObjects but isn't listed, so its hint must come
    // without the mark.
    const std::map<QString, QString> special = {
        {QStringLiteral("CloseApp"), QStringLiteral("Programm beenden")},
        {QStringLiteral("Print"), QStringLiteral("Grafik drucken (PDF)")},
        {QStringLiteral("CutMarkedObjects"), QStringLiteral("Objekt(e) / Text &ausschneiden")},
        {QStringLiteral("CopyMarkedObjects"), QStringLiteral("Objekt(e) / Text &kopieren")},
        {QStringLiteral("MarkRightEnd"), QString()},
        {QStringLiteral("MarkLeftEnd"), QString()},
        {QStringLiteral("EditCellImage"), QString()},
        {QStringLiteral("ActionEditVitrinenDaten"), QString()},
        {QStringLiteral("ActionSortPictoList"), QString()},
        {QStringLiteral("ActionKVXCloudUpdate"), QString()},
    };
    for (QAction* action : form->ActionListMain()) {
        const auto it = special.find(action->objectName());
        // The caption is copied first because remove() changes the string it is called on.
        // "Transferdaten &speichern" becomes "Transferdaten speichern"; the two blanks in
        // "Zeilenhöhe  -1" stay.
        const QString expected = it != special.end() ? it->second : QString(action->text()).remove(u'&');
        EXPECT_EQ(action->statusTip(), expected) << action->objectName().toStdString();
    }
}

// The tool tip of a tool button shows the hint as text: an "&" that marks
// the key of a menu item is no part of it, as the tool tip that the mouse
// brings up shows.
TEST_F(ShellTest, ToolTipsShowTheHintsWithoutTheMarksOfMenuKeys) {
    StartWithDocument();
    // The form is shown so that its buttons have a place on the screen before the tool tip is
    // asked for at the end.
    form->show();
    // The hints of these two commands contain an "&" themselves, so their tool tips can't be
    // compared with the hint as it stands.
    const std::map<QString, QString> marked = {
        {QStringLiteral("CutMarkedObjects"), QStringLiteral("Objekt(e) / Text ausschneiden")},
        {QStringLiteral("CopyMarkedObjects"), QStringLiteral("Objekt(e) / Text kopieren")},
    };
    int buttons = 0;
    for (QAction* button : form->ToolBar2->actions()) {
        // Separators and other plain actions fail the cast and are passed over, as are items
        // without a bound command.
        const auto* item = qobject_cast<TMenuItem*>(button);
        if (!item || !item->Action())
            continue;
        SCOPED_TRACE(item->Action()->objectName().toStdString());
        // The tool tip is read from the button that the tool bar made for the action, because that
        // is the widget under the mouse.
        QWidget* widget = form->ToolBar2->widgetForAction(button);
        ASSERT_NE(widget, nullptr);
        ++buttons;
        const auto it = marked.find(item->Action()->objectName());
        // Where a hint is empty, no particular text is demanded: the tool tip is compared with
        // itself, and just the check for "&" below has an effect.
        const QString expected = it != marked.end()
                                     ? it->second
                                     : (item->statusTip().isEmpty() ? widget->toolTip() : item->statusTip());
        EXPECT_EQ(widget->toolTip(), expected);
        EXPECT_FALSE(widget->toolTip().contains(u'&'));
    }
    // Keeps the test from passing when the loop has skipped its items. The tool bar holds 35
    // buttons according to ToolBarButtonsFollowTheListAndWaitForADocument, so 30 leaves some room
    // for change.
    EXPECT_GE(buttons, 30);
    // As the mouse brings it up.
    QWidget* cut = form->ToolBar2->widgetForAction(
        form->ToolBar2->findChild<QAction*>(QStringLiteral("ToolButtonCutMarkedObjects")));
    // A help event takes the position twice, within the widget and on the screen. sendEvent()
    // delivers it before it returns and doesn't take ownership, so the event can live on the stack
    // and the text can be read straight afterwards.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), cut->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(cut, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Objekt(e) / Text ausschneiden"));
    // The tool tip belongs to the whole application, so it is closed here and not left open for
    // the next test.
    QToolTip::hideText();
}

TEST_F(ShellTest, EveryKeyRunsExactlyOneCommand) {
    StartWithDocument();
    // Maps each key, as text, to the names of the actions that hold it as a live shortcut. When
    // two enabled actions share a key in the same window, Qt reports it as ambiguous and triggers
    // neither, so a second holder would make the key useless.
    std::map<QString, QStringList> holders;
    // Searches the whole form and not just the action list, because a shortcut may sit on a menu
    // item instead of the command itself.
    for (QAction* action : form->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts())
            holders[key.toString()] << action->objectName();
    }
    for (const auto& [key, names] : holders)
        EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(", ").toStdString();
    // Every key of the list reaches a command.
    for (const ActionRow& row : kList) {
        // Rows with an empty key have nothing to look up.
        if (*row.key) {
            // The key goes through QKeySequence because the list and Qt write the modifiers in
            // different orders: "Shift+Ctrl+Left" comes back as "Ctrl+Shift+Left". Looked up as
            // written, it would not be found.
            EXPECT_TRUE(holders.count(QKeySequence(QString::fromUtf8(row.key)).toString())) << row.key;
        }
    }
    // Ctrl+X stands in the list for two commands, but the menu item holds it. That lets the key
    // follow whichever command is bound to the item. A missing key would make operator[] add an
    // empty list, which then fails the comparison.
    EXPECT_EQ(holders[QKeySequence(QStringLiteral("Ctrl+X")).toString()],
              QStringList({QStringLiteral("MenuCutMarkedObjects")}));
    // The list gives this key to InsertWaggon and to EditCellImage; the shortcut belongs to the
    // first.
    EXPECT_EQ(holders[QKeySequence(QStringLiteral("Ctrl+Alt+G")).toString()],
              QStringList({QStringLiteral("InsertWaggon")}));
    // Here the command itself holds the key, and its menu item MenuOpenShowCase must not hold it
    // as well.
    EXPECT_EQ(holders[QKeySequence(QStringLiteral("F12")).toString()],
              QStringList({QStringLiteral("OpenShowCase")}));
    // F1 is not in the list; the help menu's item brings it along.
    EXPECT_EQ(holders[QKeySequence(QStringLiteral("F1")).toString()],
              QStringList({QStringLiteral("MenuItemSupport")}));
}

TEST_F(ShellTest, CutCopyPasteKeysRunTheCommandBoundToTheEditMenu) {
    StartWithDocument();
    QAction* cutItem = form->findChild<QAction*>(QStringLiteral("MenuCutMarkedObjects"));
    ASSERT_NE(cutItem, nullptr);
    // Collects the names of the commands in the order they run. The connections watch the two
    // actions themselves, so they show where a click on the menu item ends up. The name is
    // captured by value because the loop variable changes; the list is captured by reference so
    // that both write to the same one.
    QStringList ran;
    for (const char* name : {"CutMarkedObjects", "CutCellText"})
        QObject::connect(form->Action(QString::fromLatin1(name)), &QAction::triggered,
                         [&ran, name] { ran << QString::fromLatin1(name); });
    cutItem->trigger();
    // Binds another command to the item, which is found by its name within the menu. From here on
    // the same click must reach CutCellText.
    form->SetMenuItemAction(form->MainMenu1, QStringLiteral("MenuCutMarkedObjects"),
                            form->Action(QStringLiteral("CutCellText")));
    cutItem->trigger();
    // One entry for each trigger also proves that the old binding is gone: had it stayed, the
    // second trigger would have added CutMarkedObjects once more.
    EXPECT_EQ(ran, QStringList({QStringLiteral("CutMarkedObjects"), QStringLiteral("CutCellText")}));
    // The menu looks the same either way.
    EXPECT_TRUE(cutItem->text().startsWith(QStringLiteral("Objekt(e) / Text &ausschneiden")));
    // The shortcut stays with the item through the change of command, so Ctrl+X needs no rebinding
    // of its own.
    EXPECT_EQ(cutItem->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
}

TEST_F(ShellTest, MenusHoldTheirItemsInOrder) {
    StartWithDocument();
    EXPECT_EQ(Names(form->MainMenu1->actions()),
              QStringList({"menuItemFile", "menuItemEdit", "menuItemKVXOut", "menuItemView",
                           "menuItemSettings", "menuItemHelp"}));
    // findChild() searches through all levels below the form, so a menu is found by its object
    // name wherever it hangs.
    const auto menu = [&](const char* name) { return form->findChild<QMenu*>(QString::fromLatin1(name)); };
    EXPECT_EQ(Names(menu("menuItemFile")->actions()),
              QStringList({"MenuOpenRawData", "-", "MenuOpenXMLData", "menuItemSaveKVX", "-", "menuItemPrint",
                           "-", "MenuEditTrainTypes", "-", "MenuCloseApp"}));
    EXPECT_EQ(
        Names(menu("menuItemKVXOut")->actions()),
        QStringList({"Gleisdrucken1", "SammelWSAdrucken1", "Bestellen1", "-", "MenuActionKVXCloudUpdate"}));
    EXPECT_EQ(Names(menu("menuItemView")->actions()),
              QStringList({"MenuSortTrainsByTime", "MenuSortTrainsByNumber", "-",
                           "MenuShowTrainInformationAlways", "MenuShowStationsAlways", "-", "MenuZoomIn",
                           "MenuZoomOut", "MenuZoom", "-", "MenuOpenShowCase"}));
    EXPECT_EQ(Names(menu("menuItemHelp")->actions()), QStringList({"MenuItemInfo", "MenuItemSupport"}));
    EXPECT_EQ(Names(form->pmPageControl->actions()),
              QStringList({"PopUpRenameTrack", "PopUpDeleteTrack", "MenuSortTracks"}));
    // The expected list includes seven items that the user doesn't see, such as PopUpCopyCellText;
    // the loop after it checks that they are hidden. An item added to this menu has to be entered
    // here even if it starts out invisible.
    EXPECT_EQ(Names(form->PopupMenu1->actions()), QStringList({"PopUpInsertBlankLine",
                                                               "-",
                                                               "PopUpCutMarkedObjects",
                                                               "PopUpCopyMarkedObjects",
                                                               "PopUpPasteObjects",
                                                               "PopUpMirrorObjects",
                                                               "-",
                                                               "PopUpEditObject",
                                                               "PopUpMoveObjectsLeft",
                                                               "PopUpMoveObjectsRight",
                                                               "PopUpMoveObjectsLeftMultiple",
                                                               "PopUpMoveObjectsRightMultiple",
                                                               "PopUpDeleteObject",
                                                               "PopUpMarkedWaggons",
                                                               "MehrereWagenzielebearbeiten2",
                                                               "PopUpMirrorWaggon",
                                                               "-",
                                                               "PopUpDeleteTrain",
                                                               "PopUpCopyTrain",
                                                               "PopUpMoveTrain",
                                                               "PopUpCopyTrainDirectly",
                                                               "PopUpMoveTrainDirectly",
                                                               "PopUpMoveTrainUpMultiple",
                                                               "PopUpMoveTrainDownMultiple",
                                                               "PopUpAdjustTrain",
                                                               "PopUpMarkEnd",
                                                               "-",
                                                               "PopUpInsertTrain",
                                                               "PopUpInsertWaggon",
                                                               "PopUpInsertArrowLeft",
                                                               "PopUpInsertArrowRight",
                                                               "PopUpSetBannerToTrack",
                                                               "PopUpInsertImage",
                                                               "-",
                                                               "PopUpCopyCellText",
                                                               "PopUpCutCellText",
                                                               "PopUpInsertCellText"}));
    // Hidden items.
    for (const char* name :
         {"PopUpMoveObjectsLeftMultiple", "PopUpMoveObjectsRightMultiple", "MehrereWagenzielebearbeiten2",
          "PopUpSetBannerToTrack", "PopUpCopyCellText", "PopUpCutCellText", "PopUpInsertCellText",
          "MenuMoveObjectsLeftMultiple", "MehrereWagenzielebearbeiten1"})
        EXPECT_FALSE(form->findChild<QAction*>(QString::fromLatin1(name))->isVisible()) << name;
    // The alignment sub-menu: one radio group, the left end checked.
    auto* left = form->findChild<QAction*>(QStringLiteral("PopUpMarkLeftEnd"));
    auto* right = form->findChild<QAction*>(QStringLiteral("PopUpMarkRightEnd"));
    EXPECT_TRUE(left->isChecked());
    // Set from code and not by a click: the exclusive group unchecks the other end in either case.
    right->setChecked(true);
    EXPECT_FALSE(left->isChecked());
    // The item's caption is its own and differs from that of EditTrainTypes in the list. The key
    // is part of the text, after a tab, which a Qt menu shows in its column for shortcuts.
    // NativeText gives the spelling of the platform the test runs on.
    EXPECT_EQ(form->findChild<QAction*>(QStringLiteral("MenuEditTrainTypes"))->text(),
              QStringLiteral("Zuggattungen bearbeiten\t") +
                  QKeySequence(QStringLiteral("Ctrl+Z")).toString(QKeySequence::NativeText));
}

TEST_F(ShellTest, ToolBarButtonsFollowTheListAndWaitForADocument) {
    StartWithDocument();
    // Separators become "|" and the common prefix is dropped, so the bar can be compared as one
    // line of text. objectName() returns a copy, so remove() doesn't rename the button.
    QStringList names;
    for (QAction* item : form->ToolBar2->actions())
        names << (item->isSeparator() ? QStringLiteral("|")
                                      : item->objectName().remove(QStringLiteral("ToolButton")));
    // Written out and not derived from kList, because the bar has an order of its own:
    // MoveObjectsLeftMultiple follows MoveObjectsRight here, but comes before MoveObjectsLeft in
    // the list.
    EXPECT_EQ(names.join(u' '),
              QStringLiteral(
                  "CloseApp | OpenRawData | OpenXMLData SaveXMLData Print | SortTrainsByTime "
                  "SortTrainsByNumber | CutMarkedObjects CopyMarkedObjects PasteObjects MirrorObjects | "
                  "EditObject MoveObjectsLeft MoveObjectsRight MoveObjectsLeftMultiple "
                  "MoveObjectsRightMultiple DeleteObject EditMarkedWaggons MirrorWaggon | DeleteTrain "
                  "CopyTrain MoveTrain MoveTrainUpMultiple MoveTrainDownMultiple AdjustTrain | RenameTrack "
                  "DeleteTrack SortTracks | ShowTrainInformationAlways ShowStationsAlways | ZoomIn ZoomOut "
                  "Zoom | OpenShowCase ActionKVXCloudUpdate"));
    // At the first start a new user can quit, import and open, nothing else.
    const QList<QAction*> buttons = form->ToolBar2->actions();
    // Separators are left out, since their state says nothing about what the user can do.
    QStringList enabled;
    for (QAction* button : buttons) {
        if (!button->isSeparator() && button->isEnabled())
            enabled << button->objectName().remove(QStringLiteral("ToolButton"));
    }
    EXPECT_EQ(enabled, QStringList({"CloseApp", "OpenRawData", "OpenXMLData"}));
    for (const char* name : {"MenuOpenRawData", "MenuOpenXMLData", "MenuCloseApp"})
        EXPECT_TRUE(form->findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
    // A menu is switched off through its menuAction(), which is its entry in the menu bar; the
    // state of the items inside is not looked at here.
    for (const char* name : {"menuItemEdit", "menuItemView", "menuItemKVXOut"})
        EXPECT_FALSE(form->findChild<QMenu*>(QString::fromLatin1(name))->menuAction()->isEnabled()) << name;
    EXPECT_FALSE(form->menuItemSaveKVX->isEnabled());
    EXPECT_FALSE(form->menuItemPrint->isEnabled());

    // Called directly, without importing anything, so the test shows that this one call is enough
    // to release the menus and the buttons.
    form->EnableMenus();
    for (const char* name : {"menuItemEdit", "menuItemView", "menuItemKVXOut"})
        EXPECT_TRUE(form->findChild<QMenu*>(QString::fromLatin1(name))->menuAction()->isEnabled()) << name;
    EXPECT_TRUE(form->menuItemSaveKVX->isEnabled());
    // Goes through the same actions as before the call, separators included, so these have to be
    // enabled too.
    for (QAction* button : buttons)
        EXPECT_TRUE(button->isEnabled());
}

TEST_F(ShellTest, ContextMenuOperationsEnableAndBindByName) {
    StartWithDocument();
    // Starting with everything disabled makes sure that an item found enabled later was enabled by
    // the calls under test.
    for (QAction* item : form->PopupMenu1->actions())
        item->setEnabled(false);
    form->EnablePopupItem(form->PopupMenu1, QStringLiteral("PopUpDeleteTrain"));
    // A null menu is accepted and must change nothing; the comparison below would show any further
    // item.
    form->EnablePopupItem(nullptr, QStringLiteral("PopUpDeleteTrain"));
    QStringList enabled;
    for (QAction* item : form->PopupMenu1->actions())
        if (item->isEnabled())
            enabled << item->objectName();
    // The exact list shows that the call touched no neighbour. It also shows that
    // PopUpPasteObjects is still disabled, which the next part relies on.
    EXPECT_EQ(enabled, QStringList({QStringLiteral("PopUpDeleteTrain")}));

    // The cast to TMenuItem is needed to ask for the bound command, which a plain QAction doesn't
    // offer.
    auto* paste = qobject_cast<TMenuItem*>(form->findChild<QAction*>(QStringLiteral("PopUpPasteObjects")));
    form->SetMenuItemAction(form->PopupMenu1, QStringLiteral("PopUpPasteObjects"),
                            form->Action(QStringLiteral("PasteCellText")));
    // Binding a command also enables the item: nothing else has enabled it since the loop at the
    // start.
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_EQ(paste->Action(), form->Action(QStringLiteral("PasteCellText")));
}

TEST_F(ShellTest, CtrlRightClickOnAGridOffersOnlyTheTrainCommands) {
    StartWithDocument();
    // The page's grid is what the later clicks are sent to; the first click goes to the page
    // control itself.
    kvx::StringGridView* view = form->PageControl->AddPage(QStringLiteral("Gleis 1"));
    // Even with Ctrl held, a click on something other than a grid must leave the menu as it was.
    form->OnMouseDown(form->PageControl, Qt::RightButton, Qt::ControlModifier, QPoint(5, 5)); // not a grid
    // Separators and hidden items are excused, so the check covers just what the user could
    // choose.
    for (QAction* item : form->PopupMenu1->actions())
        EXPECT_TRUE(item->isEnabled() || item->isSeparator() || !item->isVisible())
            << item->objectName().toStdString();
    // A plain right click is a click on its cell: the header row offers nothing.
    form->OnMouseDown(view, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // Here nothing is excused: after this click the separators and hidden items are disabled as
    // well. That gives the Ctrl click below a menu with no item left enabled from before.
    for (QAction* item : form->PopupMenu1->actions())
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();

    // The same point as the plain click, in the header row. With Ctrl the cell under the mouse no
    // longer matters, and the train commands are offered even there.
    form->OnMouseDown(view, Qt::RightButton, Qt::ControlModifier, QPoint(5, 5));
    QStringList enabled;
    for (QAction* item : form->PopupMenu1->actions())
        if (item->isEnabled())
            enabled << item->objectName();
    // Eight items in the order of the menu, not in the order in which they were enabled.
    EXPECT_EQ(enabled,
              QStringList({"PopUpDeleteTrain", "PopUpCopyTrain", "PopUpMoveTrain", "PopUpCopyTrainDirectly",
                           "PopUpMoveTrainDirectly", "PopUpMoveTrainUpMultiple", "PopUpMoveTrainDownMultiple",
                           "PopUpAdjustTrain"}));
}

TEST_F(ShellTest, MoveCommandsRefuseABadSelection) {
    // The reference is kept because Import needs the document in the second half of the test.
    FakeDocument& document = StartWithDocument();
    // No document.
    form->Action(QStringLiteral("MoveObjectsLeft"))->trigger();
    form->Action(QStringLiteral("MoveObjectsRight"))->trigger();
    // Each of the two commands has to bring up its own box, so the same text is expected twice.
    EXPECT_EQ(Ui().BoxTexts(), QStringList({QStringLiteral("Fehlerhafte Markierung !"),
                                            QStringLiteral("Fehlerhafte Markierung !")}));
    // A selection starting in the first formation column.
    Import(document, {QStringLiteral("Gleis 1")});
    // The selection is set directly instead of being made with the mouse. From this column a step
    // to the left would leave the formation, so the command has to refuse it.
    form->SelLeft = 7;
    form->Action(QStringLiteral("MoveObjectsLeft"))->trigger();
    // Unlike BoxTexts, the log also gives the kind of box and its button, so a warning with the
    // same words would fail. The two boxes of the first half are no longer in it, and a single
    // entry means that the refusal is reported just once.
    EXPECT_EQ(Ui().BoxLog(),
              QStringList({QStringLiteral(
                  "Information/Ok: Der Zug kann nicht noch weiter nach links veschoben werden!")}));
}

} // namespace
} // namespace kvxtest
