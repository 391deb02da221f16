#pragma once

#include <QString>

class QDialog;

namespace kvx {

enum class MsgKind { Error, Warning, Information, Confirmation };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

// What a file dialog starts with. The filter may be written as the program's
// texts have it, "XML-Datei (*.xml)|*.xml" (description and pattern pairs
// joined by "|"); a file name with wildcards ("*.xml") only preselects nothing.
struct FileDialogRequest {
    QString caption;
    QString folder;
    QString fileName;
    QString filter;
    QString defaultExt; // added when the user types a name without extension
    QString prompt;     // folder dialogs: the line that asks for the folder
};

// Everything modal goes through here, so that the program's logic runs in
// tests without a screen: QtUi shows real dialogs, ScriptedUi records and
// answers from a script. Reach it through kvx::ui().
class Ui {
public:
    virtual ~Ui() = default;

    // A message box. An empty caption gives the kind's own caption
    // ("Fehler", "Warnung", "Information", "Bestätigen"). Returns the button
    // pressed; closing the box counts as No (Yes/No) or Cancel.
    MsgResult Message(MsgKind kind, const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      const QString& caption = {});
    // Short forms: one OK button; Confirm asks Yes/No and tells whether Yes.
    void Error(const QString& text) { Message(MsgKind::Error, text); }
    void Warning(const QString& text) { Message(MsgKind::Warning, text); }
    void Information(const QString& text) { Message(MsgKind::Information, text); }
    bool Confirm(const QString& text) {
        return Message(MsgKind::Confirmation, text, MsgButtons::YesNo) == MsgResult::Yes;
    }
    static QString DefaultCaption(MsgKind kind);

    // One line of text; true with OK (text then holds the input).
    virtual bool InputBox(const QString& caption, const QString& prompt, QString& text) = 0;
    // A path, or the empty text when the user cancels. The save dialog asks
    // nothing about existing files: the program asks that itself.
    virtual QString OpenFileName(const FileDialogRequest& request) = 0;
    virtual QString SaveFileName(const FileDialogRequest& request) = 0;
    // A folder; the prompt is the line in the dialog that asks for it.
    virtual QString FolderName(const QString& caption, const QString& startFolder,
                               const QString& prompt = {}) = 0;
    // Shows the dialog modally and returns its result (QDialog::Accepted ...).
    virtual int ExecDialog(QDialog& dialog) = 0;
    // Hands a "mailto:" link to the system's mail program.
    virtual bool OpenMailto(const QString& link) = 0;
    // The hourglass cursor over the whole program, on or off (not counted).
    virtual void SetBusyCursor(bool busy) = 0;
    virtual bool BusyCursorShown() const = 0;
    // A window without buttons over the program that says what a long step
    // does and how far it has come (percent, 0 to 100). The first call shows
    // it, EndProgress takes it away. Each call lets the window paint; the
    // user's input waits until the step is over.
    virtual void ShowProgress(const QString& caption, const QString& text, int percent) = 0;
    virtual void EndProgress() = 0;

protected:
    virtual MsgResult ShowMessage(MsgKind kind, const QString& caption, const QString& text,
                                  MsgButtons buttons) = 0;
};

// The Ui in use: the one set with setUi, else the Qt one.
Ui& ui();
// Sets the Ui (not owned); nullptr returns to the Qt one. Returns the Ui set
// before (nullptr for the Qt one), so that a test can put it back.
Ui* setUi(Ui* ui);

// Shows the progress window of a long step while it lives.
class ProgressWindow {
public:
    ProgressWindow(const QString& caption, const QString& text);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void Set(int percent);

private:
    Ui& ui_;
    QString caption_;
    QString text_;
};

// A box's message with what went wrong below it, after an empty line; the
// message alone when the cause is not known.
QString WithReason(const QString& message, const QString& reason);

// Shows the hourglass while it lives and restores the cursor as it was.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Ui& ui_;
    bool previous_;
};

} // namespace kvx
