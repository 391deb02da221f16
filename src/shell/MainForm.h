#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "document/VLMainWindowLink.h"
#include "shell/ShellDocument.h"

class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QToolBar;
class TCellEditors;
class TFormInfo;
class TFormShiftCount;
class TFormTrackRename;
class TFormZoom;
class TForm_Support;
class TVLEPS;
class TWebUpdate;
class TWebUpdateWizard;
class VLPrinterToolBox;
class VLUpdater;

namespace kvx {
class PageControl;
class StringGrid;
struct FileDialogRequest;
} // namespace kvx

namespace Ui {
class MainForm;
}

// A menu item or tool button bound to an action of the action list: it shows
// the action's caption (with the action's key after a tab, for the eye only:
// the key belongs to the action) and runs the action. Context menus enable
// their items one by one, so an item has an enabled state of its own; it
// follows its action's enabled state when told to.
class TMenuItem : public QAction {
    Q_OBJECT
public:
    TMenuItem(const QString& name, QObject* parent);

    // Binds the item; a null action unbinds it. The caption override replaces
    // the action's caption (and hint) on this item.
    void SetAction(QAction* action, bool followEnabled, const QString& captionOverride = {});
    QAction* Action() const { return action_; }

    // The item whose click is running its action right now, else null: an
    // action tells from it that it was chosen from a menu.
    static TMenuItem* Invoking() { return invoking_; }

private:
    void Refresh();
    void Run();

    QPointer<QAction> action_;
    QMetaObject::Connection changed_;
    bool followEnabled_ = false;
    QString captionOverride_;
    static TMenuItem* invoking_;
};

// The main window: start-up checks, the action list with its menus and tool
// bar, the track pages, the status bar, the document's file flows and the
// close.
//
// The constructor runs the start-up; when it fails, StartupFailed() is true
// and the window must not be shown. The program ends after a program update
// through Terminated().
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    bool StartupFailed() const { return startupFailed_; }
    // The program was asked to end without the close steps (program update).
    bool Terminated() const { return terminated_; }

    // The document services (the station with its controller, renderer and
    // mover, transfer files and showcases behind one interface). Replaceable
    // for tests, before the window is shown: the cell editors made then work
    // with the controller of the document of that time.
    TShellDocument& Document() { return *document_; }
    void SetDocument(std::unique_ptr<TShellDocument> document);
    // The controller of the document's station.
    TVLMain& Controller() { return document_->Controller(); }
    // The post-processor of the run, with its printer service: the poster
    // jobs and the library update work with it.
    TVLEPS& Eps() { return *eps_; }

    // --- Components ---------------------------------------------------------

    kvx::PageControl* PageControl = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* pmPageControl = nullptr;
    QMenu* menuItemEdit = nullptr;
    QMenu* menuItemView = nullptr;
    QMenu* menuItemKVXOut = nullptr;
    QAction* menuItemSaveKVX = nullptr;
    QAction* menuItemPrint = nullptr;
    QProgressBar* AdvCircularProgressMain = nullptr;
    TWebUpdate* WebUpdateVOD = nullptr;
    TWebUpdateWizard* WebUpdateWizardVOD = nullptr;

    // The action list: every command of the program, in list order.
    const QList<QAction*>& ActionListMain() const { return actions_; }
    QAction* Action(const QString& name) const;
    // The six panels of the status bar.
    QString PanelText(int panel) const;
    // The status bar's simple text, shown beside the panels.
    QString SimpleText() const;
    void SetPanelText(int panel, const QString& text);

    // --- Members ------------------------------------------------------------

    std::unique_ptr<VLUpdater> Updater; // made at start, deleted by the close
    bool NewVersionFound = false;
    int SelLeft = 0;
    int SelRight = 0;
    int SelTop = 0;
    int SelBottom = 0;
    bool RangeDrawn = false;
    bool SelectionChanged = false;
    int AnchorCol = 0;
    int AnchorRow = 0;
    int CursorCol = 0;
    int CursorRow = 0;
    int SelectedCol = 0;
    int SelectedRow = 0;
    QStringList StationCodes; // the lines of "DS100.csv"

    // --- Dialogs the window owns ----------------------------------------------
    // Each goes with the window, before the document it works on.

    // The cell editors with this window as owner and PageControl as their
    // page control, working with the controller of the document of the
    // time; made when the window is shown first (or on first use before).
    TCellEditors& CellEditors();
    // The about box, made on first use and kept.
    std::unique_ptr<TFormInfo> FormInfo;
    // The support dialog, made at start (MakeSupportDialog) and kept.
    std::unique_ptr<TForm_Support> Form_Support;
    void MakeSupportDialog();
    // The rename dialog, made on first use and kept.
    std::unique_ptr<TFormTrackRename> FormTrackRename;
    // The count dialog of the count moves: made on first use, freed after a
    // completed count move.
    std::unique_ptr<TFormShiftCount> FormShiftCount;
    // The zoom window; null until the zoom command makes it. The grids go
    // with the pages: it goes before them.
    std::unique_ptr<TFormZoom> FormZoom;

    // --- Start, show, close ---------------------------------------------------

    void FormShow();
    // Runs the close steps; false when the window must stay open.
    bool FormClose();

    // --- Document flows -------------------------------------------------------

    bool SaveTransferData();
    // The box of a save that did not reach the disk: the chosen file, why,
    // and that an existing file is as it was (or, replaced, that it holds
    // the new content although the disk did not confirm its folder).
    static QString SaveFailedText(const QString& fileName, const QString& reason, bool existed,
                                  bool replaced = false);
    void UpdateStatusBar(kvx::StringGrid* grid, const QString& fileName);
    // Panels 0 to 3 as the document stands now: the file last opened or
    // saved, the station of the order header, the trains of the page in
    // front and the file's last change. Every command of the window, every
    // page change and every cell dialog ends here, so that no edit leaves an
    // old count or station behind. Nothing while no document is shown.
    void RefreshStatusBar();
    // The status bar and the header rows of the track pages as the document
    // stands: the end of every command, page change and cell dialog.
    void ShowDocumentAsItIs();
    // Names a file that a command wrote (the station file of the online
    // release or of an order) in a line over the panels of the status bar,
    // until the planner goes on.
    void ShowFileWritten(const QString& text);
    void EnableMenus();
    bool CheckShowcaseValidityPeriod(QObject* sender, bool& valid, bool saving);
    // The backup file of a save of the chosen file at the given time.
    static QString BackupFileName(const QString& chosenFile, const QDateTime& when);

    // --- Menu operations --------------------------------------------------------

    void EnablePopupItem(QMenu* menu, const QString& name);
    void SetMenuItemAction(QMenu* menu, const QString& name, QAction* action);
    void SetMenuItemAction(QMenuBar* menu, const QString& name, QAction* action);

    // --- Handlers of the actions --------------------------------------------------

    void CloseAppExecute();
    void OpenRawDataExecute();
    void OpenXMLDataExecute();
    void PrintExecute();
    void SaveXMLDataExecute();
    void CutMarkedObjectsExecute();
    void CopyMarkedObjectsExecute();
    void PasteObjectsExecute();
    void MirrorObjectsExecute();
    void SortTrainsByTimeExecute();
    void SortTrainsByNumberExecute();
    void MoveObjectsLeftMultipleExecute();
    void MoveObjectsLeftExecute();
    void MoveObjectsRightExecute();
    void MoveObjectsRightMultipleExecute();
    void MoveTrainUpMultipleExecute();
    void MoveTrainDownMultipleExecute();
    void MirrorWaggonExecute();
    void EditObjectExecute();
    void DeleteObjectExecute();
    void EditMarkedWaggonsExecute();
    void AdjustTrainExecute();
    void DeleteTrainExecute();
    void CopyTrainExecute();
    void MoveTrainExecute();
    void CopyTrainDirectlyExecute();
    void MoveTrainDirectlyExecute();
    void RenameTrackExecute();
    void DeleteTrackExecute();
    void SortTracksExecute();
    void InsertTrainExecute();
    void InsertWaggonExecute();
    void InsertArrowLeftExecute();
    void InsertArrowRightExecute();
    void SetBannerToTrackExecute();
    void CopyCellTextExecute();
    void CutCellTextExecute();
    void PasteCellTextExecute();
    void ShowTrainInformationAlwaysExecute();
    void ShowStationsAlwaysExecute();
    void ZoomInExecute();
    void ZoomOutExecute();
    void ZoomExecute();
    void OpenShowCaseExecute();
    void EditTrainTypesExecute();
    void InsertBlankLineExecute();
    void MarkRightEndExecute();
    void MarkLeftEndExecute();
    void EditCellImageExecute();
    void ActionEditVitrinenDatenExecute();
    void ActionSortPictoListExecute();
    void ActionKVXCloudUpdateExecute();

    // --- Handlers of menu items and events -------------------------------------

    void Gleisdrucken1Click();
    void SammelWSAdrucken1Click();
    void Bestellen1Click();
    void System1Click();
    void Support1Click();
    void MehrereWagenzielebearbeiten1Click();
    void pmPageControlPopup();
    void PageControlChange();
    // A mouse press on a track grid; the renderer connects every grid view's
    // mousePressed here. Presses on anything but a grid view are ignored.
    void OnMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                     const QPoint& pos);

    // --- Track grid events and selection -----------------------------------------
    // The sender of each is the grid's view; events of anything else are
    // ignored.

    // Enables the context-menu items for a cell.
    void ClickCell(kvx::StringGrid* grid, int row, int col);
    // The selection fields (SelLeft .. SelBottom, the cursor and the anchor)
    // take the cells the grid shows marked, however they were marked: a
    // click, a drag, Shift with a click or a key, Ctrl for further rows. The
    // grid itself moves its current cell and its range; the commands read
    // the fields, so they act on what the planner sees.
    void FollowGridSelection(const kvx::StringGridView& view);
    // Moves the marked items or trains (direction as above) by the count.
    // False when the move was refused or failed (the user has been told).
    bool MoveMarked(int direction, int count);
    void GridCellsChanged(QObject* sender);
    bool GridCanEditCell(int row, int col) const;
    void SelectCell(QObject* sender, int col, int row, bool& canSelect);
    void DblClickCell(QObject* sender, int row, int col);
    void FormMouseMove(QObject* sender, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void GridKeyDown(QObject* sender, int key, Qt::KeyboardModifiers modifiers);
    void GridKeyUp(QObject* sender, int key, Qt::KeyboardModifiers modifiers);
    bool GridCanDeleteRow(int row) const;

    // --- what the window lends the document's controller -----------------------------
    TVLMainWindowLink WindowLink();
    // Binds a new track page's grid to the window's grid handlers and menu.
    void BindGridView(kvx::StringGridView* view);
    // The simple text of the status bar: the train line.
    void ShowTrainLine(const QString& text);
    // Large tool-bar pictures for tall rows, small ones otherwise.
    void UseLargeToolBar(bool large);
    void WebUpdateVODSuccess();
    void WebUpdateVODThreadUpdateDone();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Puts the window with its frame in the middle of its screen.
    void CentreFrame();
    void closeEvent(QCloseEvent* event) override;
    // The hint of the control under the mouse stands in the train line while
    // the mouse is there; then the line names the selected train again.
    bool event(QEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    // The menus, items and tool buttons that need a document.
    void SetDocumentMenusEnabled(bool enabled);
    TMenuItem* AddItem(QMenu* menu, const QString& actionName, const QString& itemName, bool followEnabled,
                       const QString& caption = {});
    bool Startup();
    void LoadStationCodes();
    // Ends the program without the close steps.
    void Terminate();
    bool HasPages() const;
    bool DocumentOpen() const;
    // The view of the active page's grid, or null.
    kvx::StringGridView* ActiveView() const;
    // Shows the cell (row and column) in status panel 4.
    void ShowCellPosition(int col, int row);
    // Asks whether to save the open document before it is replaced: Yes
    // saves, and the flow goes on only when the save stored the document;
    // No goes on; Abbrechen (also Escape and the box's close button) keeps
    // the document and stops the flow. False stops the flow; true without a
    // question when no document is open.
    bool SaveQuestion();
    // The train line of the status bar: the time and number of the train in
    // the row selected in the grid in front, empty when no train row is
    // selected there.
    void ShowSelectedTrain();
    // The validity of the order header in the header row of every track
    // page, as the next save writes it into the track's header line.
    void ShowValidityOnPages();
    // The zoom window shows the cell selected in the grid in front, "-/-"
    // when none is.
    void ShowSelectedCellZoomed();
    // After the pages of a new document are built: status bar, menus, the
    // validity period.
    void ShowOpenedDocument(const QString& fileName);
    void ShowShowcaseEditor();
    // The handler of a command, guarded, and the status bar brought up to
    // date after it.
    void ConnectCommand(QAction* command, void (TMainForm::*handler)());

    std::unique_ptr<Ui::MainForm> ui_;
    std::unique_ptr<VLPrinterToolBox> printers_;
    std::unique_ptr<TVLEPS> eps_;
    std::unique_ptr<TShellDocument> document_;
    std::unique_ptr<TCellEditors> cellEditors_;
    QList<QAction*> actions_;
    QString designCaption_;
    bool startupFailed_ = false;
    bool terminated_ = false;
    bool shownOnce_ = false;
    bool centrePending_ = false;
    // The caption of the tab whose menu opens; empty: the page in front.
    QString tabMenuCaption_;
    bool closing_ = false;
    // The file the status bar names: the one last opened, imported or saved.
    QString statusFile_;
    // The page in front before the order sheet's tab was chosen.
    QPointer<QWidget> pageBeforeSheet_;
};
