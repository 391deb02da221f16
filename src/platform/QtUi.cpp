/*
 * Puts the program's questions, file choices and progress on the screen with Qt widgets. The
 * message, input and path dialogs live on the stack for one call: they block until the user ends
 * them, and a cancelled one gives false or an empty path. Progress works differently: its window
 * outlives the call, is updated by each further ShowProgress and goes with EndProgress. The
 * progress window and the busy cursor are the only state kept between calls.
 */
#include "platform/QtUi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Application.h"

namespace kvx {

namespace {

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* ParentWindow() {
    return QApplication::activeWindow();
}

// The window of a step that cannot be stopped halfway: neither Escape nor
// the close box takes it away before the step ends.
class ProgressDialog : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog turns the Escape key into reject(), so the empty body keeps the window open.
    void reject() override {}

protected:
    // Deleting the window sends no close event, so EndProgress can still remove it.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Serves opening and saving alike. Empty fields of the request leave Qt's defaults in place, and a
// cancelled dialog gives the empty text.
QString RunFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(ParentWindow(), request.caption);
    // Qt's own dialog, which speaks the program's German; a desktop's native
    // one follows the machine's language instead.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The program asks itself before it overwrites a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.filter.isEmpty())
        dialog.setNameFilter(QtUi::QtFilter(request.filter));
    // ".xml" and "xml" both give the suffix "xml", which Qt adds to a typed name that has none.
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt.startsWith(u'.') ? request.defaultExt.mid(1)
                                                                    : request.defaultExt);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    // A pattern such as "*.xml" is no file name and is not preselected.
    const bool wildcard = request.fileName.contains(u'*') || request.fileName.contains(u'?');
    if (!request.fileName.isEmpty() && !wildcard)
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

} // namespace

QString QtUi::QtFilter(const QString& filter) {
    // Text without a bar is taken to be in Qt's form already.
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts are taken in pairs of description and patterns. A part left over is dropped: "A|*.a|"
    // splits into three, and the empty third is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(u';', u' ');
        // Qt reads the patterns from the parentheses, so they are added where the description has
        // none: "Bilder|*.bmp;*.jpg" gives "Bilder (*.bmp *.jpg)".
        filters.append(description.contains(u'(') ? description
                                                  : description + QStringLiteral(" (") + patterns + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

MsgResult QtUi::ShowMessage(MsgKind kind, const QString& caption, const QString& text, MsgButtons buttons) {
    QMessageBox box(ParentWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (kind) {
    case MsgKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // Buttons the box does not offer stay null; the checks after exec() rely on that.
    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    if (buttons == MsgButtons::Ok) {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        // Escape and the close box count as a press of the escape button, here the only one.
        box.setEscapeButton(ok);
    } else {
        yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
        if (buttons == MsgButtons::YesNoCancel)
            cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        // Closing the box means Cancel where that is offered, otherwise No, never Yes.
        box.setEscapeButton(cancel ? cancel : no);
    }
    box.exec();
    // With buttons added by hand the result of exec() does not name the answer, so the pressed
    // button is compared instead.
    const QAbstractButton* pressed = box.clickedButton();
    if (buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    if (pressed == yes)
        return MsgResult::Yes;
    // A box without Cancel answers No to everything but Yes, even when no button is reported.
    if (pressed == no || !cancel)
        return MsgResult::No;
    return MsgResult::Cancel;
}

// The text goes both ways: it fills the field at the start and takes the entry on OK. After a
// cancel it is unchanged.
bool QtUi::InputBox(const QString& caption, const QString& prompt, QString& text) {
    QInputDialog dialog(ParentWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}

QString QtUi::OpenFileName(const FileDialogRequest& request) {
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

QString QtUi::SaveFileName(const FileDialogRequest& request) {
    return RunFileDialog(request, QFileDialog::AcceptSave);
}

QString QtUi::FolderName(const QString& caption, const QString& startFolder, const QString& prompt) {
    QFileDialog dialog(ParentWindow(), caption, startFolder);
    // Qt's own dialog, in the program's German and with room for the prompt.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The prompt takes the place of Qt's label beside the folder list.
    if (!prompt.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, prompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

int QtUi::ExecDialog(QDialog& dialog) {
    return dialog.exec();
}

// True means the desktop took the link, not that a mail was written or sent.
bool QtUi::OpenMailto(const QString& link) {
    return QDesktopServices::openUrl(QUrl(link));
}

// The first call builds the window and later calls only change its title, text and value, so a
// long step can call this repeatedly.
void QtUi::ShowProgress(const QString& caption, const QString& text, int percent) {
    if (!progress_) {
        // CustomizeWindowHint with only the title hint asks for a title bar without a close box.
        progress_ =
            new ProgressDialog(ParentWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        progress_->setObjectName(QStringLiteral("ProgressWindow"));
        progress_->setWindowModality(Qt::ApplicationModal);
        // The layout, label and bar are children of the window and are deleted with it.
        auto* layout = new QVBoxLayout(progress_);
        auto* label = new QLabel(progress_);
        label->setObjectName(QStringLiteral("ProgressText"));
        label->setWordWrap(true);
        auto* bar = new QProgressBar(progress_);
        bar->setObjectName(QStringLiteral("ProgressBar"));
        bar->setRange(0, 100);
        layout->addWidget(label);
        layout->addWidget(bar);
        progress_->setMinimumWidth(400);
    }
    progress_->setWindowTitle(caption);
    // The label and the bar are found by the object names given above; the names must stay the
    // same in both places.
    progress_->findChild<QLabel*>(QStringLiteral("ProgressText"))->setText(text);
    // QProgressBar ignores a value outside 0 to 100 and keeps the one before.
    progress_->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->setValue(percent);
    if (!progress_->isVisible()) {
        // show() returns at once, unlike exec(), so the caller's step can go on.
        progress_->show();
        progress_->raise();
    }
    // The caller's step holds the thread; without this the new text and value would not be painted
    // until it ends.
    Application::ProcessMessages();
}

void QtUi::EndProgress() {
    // The QPointer turns null by itself, so a second call does nothing and the next ShowProgress
    // builds a new window.
    delete progress_.data();
}

void QtUi::SetBusyCursor(bool busy) {
    // Qt stacks override cursors, and each one set needs its own restore. Ignoring repeats keeps
    // at most one from here: true, true, false sets once and restores once.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace kvx
