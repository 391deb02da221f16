#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class TVLMain;

namespace Ui {
class FormInfo;
}

// The about box: product name, version and legal notice of the program, and
// the maker's contact block. A click anywhere closes it.
class TFormInfo : public QDialog {
    Q_OBJECT
public:
    TFormInfo(TVLMain& controller, QWidget* parent = nullptr);
    ~TFormInfo() override;

    // What the program's version information says of it.
    static QString ProductName() { return QStringLiteral("Korvanex"); }
    static QString LegalCopyright() { return QStringLiteral("Copyright © 2026 Korvanex-Team & Partner"); }
    static QString MakerMail() { return QStringLiteral("support@korvanex.example"); }
    static QString MailSubject() { return QStringLiteral("Anfrage zu Korvanex"); }

    // Every "&" doubled, so that a label shows it instead of taking it as an
    // accelerator marker.
    static QString DoubleAmpersands(const QString& text);

    void FormShow();
    void OKButtonClick();
    void labelWebLinkMouseMove();
    void Image1MouseMove();
    void labelWebLinkClick();
    void labelMailAdressClick();

    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::FormInfo> ui_;
    TVLMain& controller_;
};
