/*
 * Plays the user from a script, so that code with dialogs runs without anyone at the screen.
 * Answer, AnswerInput, AnswerPath and OnDialog each fill a queue of their own, and the matching
 * dialog call takes the front entry, so answers must be queued in the order the dialogs come. An
 * empty queue gives the default answer, a cancelled input, an empty path or a rejected dialog.
 * What was asked is recorded for reading afterwards.
 */
#include "platform/ScriptedUi.h"

#include <QDialog>

namespace kvx {

QString ScriptedUi::ToString(MsgKind kind) {
    switch (kind) {
    case MsgKind::Error:
        return QStringLiteral("Error");
    case MsgKind::Warning:
        return QStringLiteral("Warning");
    case MsgKind::Information:
        return QStringLiteral("Information");
    case MsgKind::Confirmation:
        return QStringLiteral("Confirmation");
    }
    return {};
}

QString ScriptedUi::ToString(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return QStringLiteral("Ok");
    case MsgButtons::YesNo:
        return QStringLiteral("YesNo");
    case MsgButtons::YesNoCancel:
        return QStringLiteral("YesNoCancel");
    }
    return {};
}

// Gives for example "Warning/YesNo: text"; the caption and the answer are left out.
QString ScriptedUi::Box::ToString() const {
    return ScriptedUi::ToString(kind) + u'/' + ScriptedUi::ToString(buttons) + QStringLiteral(": ") + text;
}

ScriptedUi& ScriptedUi::Answer(MsgResult answer) {
    answers_.push_back(answer);
    return *this;
}

// Without a value the input counts as cancelled; an empty text is a confirmed empty entry.
ScriptedUi& ScriptedUi::AnswerInput(std::optional<QString> text) {
    inputs_.push_back(std::move(text));
    return *this;
}

ScriptedUi& ScriptedUi::AnswerPath(const QString& path) {
    paths_.push_back(path);
    return *this;
}

// The callback gets the shown dialog, and what it returns becomes the result of ExecDialog.
ScriptedUi& ScriptedUi::OnDialog(std::function<int(QDialog&)> callback) {
    dialogScript_.push_back(std::move(callback));
    return *this;
}

QStringList ScriptedUi::BoxTexts() const {
    QStringList texts;
    for (const Box& box : boxes_)
        texts.append(box.text);
    return texts;
}

QStringList ScriptedUi::BoxLog() const {
    QStringList log;
    for (const Box& box : boxes_)
        log.append(box.ToString());
    return log;
}

// Zero once the whole script was used. An answer meant for a box with only OK stays queued, since
// such a box takes none.
std::size_t ScriptedUi::UnusedAnswers() const {
    return answers_.size() + inputs_.size() + paths_.size() + dialogScript_.size();
}

// Empties the script and the records, but leaves defaultAnswer_ and busy_ as they are.
void ScriptedUi::Clear() {
    answers_.clear();
    inputs_.clear();
    paths_.clear();
    dialogScript_.clear();
    boxes_.clear();
    pathDialogs_.clear();
    dialogs_.clear();
    inputPrompts_.clear();
    mailtoLinks_.clear();
    busyCount_ = 0;
    progressRuns_.clear();
}

MsgResult ScriptedUi::ShowMessage(MsgKind kind, const QString& caption, const QString& text,
                                  MsgButtons buttons) {
    MsgResult answer = MsgResult::Ok;
    if (buttons != MsgButtons::Ok) {
        // The default goes through the same correction as a scripted answer: Cancel in a YesNo box
        // becomes No, Ok in a YesNoCancel box becomes Cancel.
        answer = defaultAnswer_;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        // An answer the box does not offer is what closing the box gives.
        if (answer == MsgResult::Ok || (answer == MsgResult::Cancel && buttons == MsgButtons::YesNo))
            answer = buttons == MsgButtons::YesNoCancel ? MsgResult::Cancel : MsgResult::No;
    }
    // Recorded after the correction, so the log holds the answer the caller gets.
    boxes_.push_back(Box{kind, caption, text, buttons, answer});
    return answer;
}

bool ScriptedUi::InputBox(const QString& caption, const QString& prompt, QString& text) {
    // The prompt is recorded even when the input ends up cancelled.
    inputPrompts_.append(prompt);
    if (inputs_.empty())
        return false;
    const std::optional<QString> answer = inputs_.front();
    inputs_.pop_front();
    if (!answer)
        return false;
    text = *answer;
    return true;
}

// The open, save and folder dialogs share one queue, so their answers follow the order of the
// calls, whatever the kind.
QString ScriptedUi::NextPath(PathKind kind, const FileDialogRequest& request) {
    QString answer;
    if (!paths_.empty()) {
        answer = paths_.front();
        paths_.pop_front();
    }
    pathDialogs_.push_back(PathDialog{kind, request, answer});
    return answer;
}

QString ScriptedUi::OpenFileName(const FileDialogRequest& request) {
    return NextPath(PathKind::Open, request);
}

QString ScriptedUi::SaveFileName(const FileDialogRequest& request) {
    return NextPath(PathKind::Save, request);
}

QString ScriptedUi::FolderName(const QString& caption, const QString& startFolder, const QString& prompt) {
    FileDialogRequest request;
    request.caption = caption;
    request.folder = startFolder;
    request.prompt = prompt;
    return NextPath(PathKind::Folder, request);
}

int ScriptedUi::ExecDialog(QDialog& dialog) {
    // Without a callback the dialog is never shown and counts as rejected.
    int result = QDialog::Rejected;
    if (!dialogScript_.empty()) {
        // Taken off the queue before it runs, so a dialog opened inside the callback gets the next
        // entry.
        auto callback = std::move(dialogScript_.front());
        dialogScript_.pop_front();
        // Shown as exec() would show it, so that its show handling runs.
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        // No event loop runs here as in exec(). Only the returned value counts; accept() called in
        // the callback does not change it.
        result = callback(dialog);
        dialog.hide();
    }
    // Recorded after the callback, so the title is the last one set, and a dialog opened inside it
    // stands earlier in the list.
    dialogs_.push_back(DialogRun{dialog.objectName(), dialog.windowTitle(), result});
    return result;
}

bool ScriptedUi::OpenMailto(const QString& link) {
    mailtoLinks_.append(link);
    return true;
}

void ScriptedUi::SetBusyCursor(bool busy) {
    // Counts the changes from off to on: true, true, false, true makes two.
    if (busy && !busy_)
        ++busyCount_;
    busy_ = busy;
}

void ScriptedUi::ShowProgress(const QString& caption, const QString& text, int percent) {
    // A run lasts from its first call to EndProgress; the next call after that starts a new one.
    if (progressRuns_.empty() || progressRuns_.back().ended)
        progressRuns_.push_back({caption, text, {}, false});
    ProgressRun& run = progressRuns_.back();
    // The caption and text keep the latest values, while the percentages are collected in order.
    run.caption = caption;
    run.text = text;
    run.percents.append(percent);
}

void ScriptedUi::EndProgress() {
    // The run is only marked as ended and stays in the record.
    if (!progressRuns_.empty())
        progressRuns_.back().ended = true;
}

} // namespace kvx
