#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/Ui.h"

namespace kvx {

// A Ui for tests: records every box and dialog in order and answers from a
// script. Answers are queued per kind: questions (Yes/No and Yes/No/Cancel
// boxes; OK boxes need no answer), input boxes, path dialogs, dialogs. When a
// queue is empty the default is used: DefaultAnswer() (No at first) for a
// question, cancel for an input box or a path dialog, rejected for a dialog.
//
//   kvx::ScriptedUi ui;
//   ui.Answer(kvx::MsgResult::Yes).AnswerPath("/tmp/x.xml");
//   ... run the code ...
//   EXPECT_EQ(ui.BoxLog(), QStringList({"Confirmation/YesNo: Wollen Sie ...", "Error/Ok: ..."}));
class ScriptedUi : public Ui {
public:
    struct Box {
        MsgKind kind;
        QString caption;
        QString text;
        MsgButtons buttons;
        MsgResult answer;
        // "Error/Ok: text"
        QString ToString() const;
    };
    enum class PathKind { Open, Save, Folder };
    struct PathDialog {
        PathKind kind;
        FileDialogRequest request; // for Folder: caption and folder only
        QString answer;
    };
    struct DialogRun {
        QString objectName;
        QString title;
        int result;
    };
    // One progress window, from its first ShowProgress to its EndProgress.
    struct ProgressRun {
        QString caption;
        QString text;
        QList<int> percents; // every value shown, in order
        bool ended = false;
    };

    // Queue answers, in order of use. A question answered with a button it
    // does not have gets what closing it gives (No, or Cancel).
    ScriptedUi& Answer(MsgResult answer);
    ScriptedUi& AnswerInput(std::optional<QString> text); // nullopt: cancel
    ScriptedUi& AnswerPath(const QString& path);          // open, save and folder dialogs; empty: cancel
    // The callback gets the dialog, shown, may set its controls and click its
    // buttons, and returns the result of the modal run (often dialog.result()).
    ScriptedUi& OnDialog(std::function<int(QDialog&)> callback);
    void SetDefaultAnswer(MsgResult answer) { defaultAnswer_ = answer; }
    MsgResult DefaultAnswer() const { return defaultAnswer_; }

    // What happened, in order.
    const std::vector<Box>& Boxes() const { return boxes_; }
    QStringList BoxTexts() const;
    QStringList BoxLog() const; // Box::ToString of every box
    const std::vector<PathDialog>& PathDialogs() const { return pathDialogs_; }
    const std::vector<DialogRun>& Dialogs() const { return dialogs_; }
    const QStringList& InputPrompts() const { return inputPrompts_; }
    const QStringList& MailtoLinks() const { return mailtoLinks_; }
    int BusyCursorCount() const { return busyCount_; } // times the hourglass was switched on
    const std::vector<ProgressRun>& ProgressRuns() const { return progressRuns_; }
    // Answers queued but not used (a test can check that its script ran out).
    std::size_t UnusedAnswers() const;
    // Forgets records and script.
    void Clear();

    bool InputBox(const QString& caption, const QString& prompt, QString& text) override;
    QString OpenFileName(const FileDialogRequest& request) override;
    QString SaveFileName(const FileDialogRequest& request) override;
    QString FolderName(const QString& caption, const QString& startFolder,
                       const QString& prompt = {}) override;
    int ExecDialog(QDialog& dialog) override;
    bool OpenMailto(const QString& link) override;
    void SetBusyCursor(bool busy) override;
    bool BusyCursorShown() const override { return busy_; }
    void ShowProgress(const QString& caption, const QString& text, int percent) override;
    void EndProgress() override;

    static QString ToString(MsgKind kind);
    static QString ToString(MsgButtons buttons);

protected:
    MsgResult ShowMessage(MsgKind kind, const QString& caption, const QString& text,
                          MsgButtons buttons) override;

private:
    QString NextPath(PathKind kind, const FileDialogRequest& request);

    std::deque<MsgResult> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<QString> paths_;
    std::deque<std::function<int(QDialog&)>> dialogScript_;
    MsgResult defaultAnswer_ = MsgResult::No;

    std::vector<Box> boxes_;
    std::vector<PathDialog> pathDialogs_;
    std::vector<DialogRun> dialogs_;
    QStringList inputPrompts_;
    QStringList mailtoLinks_;
    bool busy_ = false;
    int busyCount_ = 0;
    std::vector<ProgressRun> progressRuns_;
};

} // namespace kvx
