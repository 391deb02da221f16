#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class TVLMain;

namespace Ui {
class FormCreateVitrine;
}
namespace kvx {
class PageControl;
}

// "Neue Vitrine erstellen": asks for a new showcase's type, track, section
// where it starts and an optional extra part of its name. It only collects
// the choices; the showcase editor makes the showcase.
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

private:
    std::unique_ptr<Ui::FormCreateVitrine> ui_;
    const kvx::PageControl* pageControl_ = nullptr;
    TVLMain& controller_;
};
