#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class TVLMain;

namespace Ui {
class FormCreateVitrine;
}
namespace kvx {
class PageControl;
}

// "Neue Vitrine erstellen": asks for a new showcase's type, track, section
// where it starts and an optional extra part of its name. It collects the
// choices and refuses a name in use; the showcase editor makes the showcase.
class TFormCreateVitrine : public QDialog {
    Q_OBJECT
public:
    // The track pages of pageControl give the tracks that can be chosen.
    TFormCreateVitrine(TVLMain& controller, QWidget* owner, const kvx::PageControl* pageControl);
    ~TFormCreateVitrine() override;

    void FormCreate();
    void cbTrackSelect();

    // The choices as the editor reads them after OK.
    QString TypeText() const;
    QString TrackText() const;
    QString SectionText() const;
    QString AdditionalNamePart() const;
    // The showcase's name made of the choices: "Gleis " + track, ", " +
    // section when one was chosen, ", " + the extra part when it is not
    // blank; trimmed.
    QString VitrineName() const;

    // Tells whether a name is in use already; OK with such a name says so
    // and keeps the dialog open with the choices made.
    std::function<bool(const QString& name)> NameInUse;
    static QString NameInUseText();
    void buttonOkClick();

private:
    std::unique_ptr<Ui::FormCreateVitrine> ui_;
    const kvx::PageControl* pageControl_ = nullptr;
    TVLMain& controller_;
};
