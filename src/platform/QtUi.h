/*
 * Declares the Ui that asks a real user through Qt dialogs, and holds the little state that has to
 * last between its calls.
 */
#pragma once

#include <QDialog>
#include <QPointer>

#include "platform/Ui.h"

namespace kvx {

// The Ui on the screen: Qt's dialogs with German texts.
class QtUi : public Ui {
public:
    bool InputBox(const QString& caption, const QString& prompt, QString& text) override;
    QString OpenFileName(const FileDialogRequest& request) override;
    QString SaveFileName(const FileDialogRequest& request) override;
    QString FolderName(const QString& caption, const QString& startFolder,
                       const QString& prompt = {}) override;
    int ExecDialog(QDialog& dialog) override;
    bool OpenMailto(const QString& link) override;
    void SetBusyCursor(bool busy) override;
    // Tells what SetBusyCursor was last given; the cursor on the screen is not asked.
    bool BusyCursorShown() const override { return busy_; }
    void ShowProgress(const QString& caption, const QString& text, int percent) override;
    void EndProgress() override;

    // "XML-Datei (*.xml)|*.xml|Alle (*.*)|*.*" -> "XML-Datei (*.xml);;Alle (*.*)"
    static QString QtFilter(const QString& filter);

protected:
    MsgResult ShowMessage(MsgKind kind, const QString& caption, const QString& text,
                          MsgButtons buttons) override;

private:
    bool busy_ = false;
    // Null while no progress is shown. It also turns null when the window is deleted with its
    // parent, so ShowProgress never touches a dead window.
    QPointer<QDialog> progress_;
};

} // namespace kvx
