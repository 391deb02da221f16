#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TVLMain;
class QLineEdit;
class TVLShowCase;
class VLClassVitrineData;

namespace Ui {
class FormEditVitrineData;
}
namespace kvx {
class IniFile;
class PageControl;
} // namespace kvx

// "Vitrinen bearbeiten": the station's code and name, the validity period
// printed on the posters, and the showcases of the open document. Every
// change goes at once into the shown showcase or the order header; there is
// no cancel. On opening the collective showcase "Sammel-KVX" is made sure of.
class TFormEditVitrineData : public QDialog {
    Q_OBJECT
public:
    // pageControl: the main window's track pages (the tracks that showcases
    // can stand at). autoOpenCreate: offer a new showcase at once when the
    // collective showcase is the only one.
    TFormEditVitrineData(TVLMain& controller, QWidget* owner, kvx::PageControl* pageControl, bool noMessage,
                         bool autoOpenCreate = true);
    ~TFormEditVitrineData() override;

    // The station fields of the windows that edit the order header: the code
    // (after RiL 100) and the name. Each is taken when the planner leaves it,
    // and only what was typed counts: the texts shown at the start are the
    // header's own, known to the station list or not, and passing through a
    // field changes nothing.
    // A known code (or an empty one) goes into the header, and its name fills
    // an empty name field; an unknown one is refused, the header keeping its
    // code and the field the entry to correct.
    static void TakeStationCode(const TVLMain& controller, QLineEdit& code, QLineEdit& name,
                                TVLShowCase& header);
    // The name goes into the header; the code of a name the list knows
    // replaces the code shown.
    static void TakeStationName(const TVLMain& controller, QLineEdit& code, QLineEdit& name,
                                TVLShowCase& header);

    bool NoMessage = false;
    bool AutoOpenCreate = true;
    VLClassVitrineData* CurrentVitrine = nullptr;
    bool LoadingVitrine = false;
    bool AskPaperFollows = true;
    bool PaperFollowsPrint = false;

    // Event handlers.
    void FormCreate();
    void FormClose();
    void listBoxVitrinesItemSelected(int index);
    void buttonAddVitrineClick();
    void buttonDeleteVitrineClick();
    void ePositionPercentageMouseUp();
    void comboBoxLanguageSelect();
    void checkBoxIluminatedCheckBoxClick();
    void comboBoxPrintWidthChange();
    void comboBoxPrintHeightChange();
    void labelPaperWidthExit();
    void labelPaperHeightExit();
    void comboBoxVitrineTypeChange();
    void labelMaxTrainCountPerPageExit();
    void cbTracksOnSammelVODClickCheck();
    void dtFromChange();
    void dtToChange();
    void eDS100Exit();
    void eStationNameExit();
    void buttonSaveClick();
    void buttonCloseClick();

    // The showcases by name, in the list box's order.
    QStringList Names() const;

    // The letter after the section where a showcase starts on the track's
    // section line; ">|" after the last letter, empty for an unknown track.
    QString getSectionEndLetter(const QString& track, const QString& section);

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadVitrineList();
    void RefreshVitrineList();
    void EnsureCollectiveVitrine();
    void AddVitrine();
    void ShowCollectiveVitrine();
    void ShowSingleVitrine();
    void ApplyVitrineTypeDefaults(VLClassVitrineData& vitrine, const QString& typeName);
    bool PaperSizeFollowsPrintSize();
    void AskWhetherPaperFollows();
    void ShowIlluminated(bool on);
    void ShowDate(bool from);
    // A period of the order header that ends before it starts: refused with
    // a box naming both dates.
    bool PeriodRefused();
    // The order header (one is made when the document has none).
    TVLShowCase& Header();
    // NameList: sorted as a German reader looks for names (ShowcaseNameLess);
    // false for a name already listed (names compared exactly).
    bool AddName(const QString& name, VLClassVitrineData* vitrine);
    bool HasName(const QString& name) const;
    int IndexOfCaption(const QString& caption) const; // without regard to case

    std::unique_ptr<Ui::FormEditVitrineData> ui_;
    kvx::PageControl* pageControl_ = nullptr;
    std::unique_ptr<kvx::IniFile> IniFile;
    std::vector<std::pair<QString, VLClassVitrineData*>> NameList;
    bool filling_ = false;
    TVLMain& controller_;
};
