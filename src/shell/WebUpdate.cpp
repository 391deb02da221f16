/*
 * Reads an INI control file, decides whether it offers a newer version and replaces the program's
 * files with the offered ones, with a modal wizard in front. NewVersionAvailable has to run first:
 * it fills the version, source folder and file list that the wizard shows and DoUpdate copies
 * from. Execute calls DoUpdate from the start button and, once the dialog has closed, passes the
 * result to NotifyUpdateDone, whose signals announce a success. The copying runs directly in the
 * click handler.
 */
#include "shell/WebUpdate.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <memory>
#include <vector>

#include "platform/DiskCalls.h"
#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/Ui.h"
#include "settings/VLErrorManagement.h"
#include "ui_WebUpdateWizard.h"

TWebUpdate::TWebUpdate(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("WebUpdateVOD"));
}

QString TWebUpdate::CurrentVersion() const {
    return kvx::Environment::ProgramVersion();
}

int TWebUpdate::CompareVersions(const QString& a, const QString& b) {
    const QStringList pa = a.trimmed().split(u'.');
    const QStringList pb = b.trimmed().split(u'.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qlonglong x = i < pa.size() ? pa[i].trimmed().toLongLong() : 0;
        const qlonglong y = i < pb.size() ? pb[i].trimmed().toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool TWebUpdate::NewVersionAvailable() {
    // The previous offer is dropped first, so an early return below leaves the file list empty and
    // DoUpdate then refuses to run.
    newVersion_.clear();
    files_.clear();
    sourceFolder_.clear();
    whatsNew_.clear();
    // The setting may name the file the Windows way, with "\".
    const QString url = kvx::Paths::FromStored(URL.trimmed());
    if (url.isEmpty() || !QFileInfo(url).isFile())
        return false;
    try {
        const kvx::IniFile control(url);
        const QString section = QStringLiteral("Update");
        const QString version = control.ReadString(section, QStringLiteral("Version"));
        // A version must be four numbers; anything else offers nothing.
        static const QRegularExpression kVersion(QStringLiteral("^\\d+(\\.\\d+){3}$"));
        if (!kVersion.match(version).hasMatch())
            return false;
        QString folder = kvx::Paths::FromStored(control.ReadString(section, QStringLiteral("Folder")));
        if (QDir::isRelativePath(folder))
            folder = QFileInfo(url).absolutePath() + u'/' + folder;
        sourceFolder_ = QDir::cleanPath(folder);
        // Blank entries are skipped, so "a; ;b" yields the two names "a" and "b".
        for (const QString& file : control.ReadString(section, QStringLiteral("Files")).split(u';')) {
            const QString name = file.trimmed();
            // Plain file names only: the update writes nowhere but the program folder.
            if (!name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
                name != QStringLiteral(".."))
                files_.append(name);
        }
        whatsNew_ = control.ReadString(section, QStringLiteral("WhatsNew"));
        newVersion_ = version;
        // The offer stays stored even when it is not newer, so callers must go by this result and
        // not by NewVersion() or the file list.
        return CompareVersions(version, CurrentVersion()) > 0;
    } catch (const std::exception& e) {
        VL_LOG_EXCEPTION(this, "Code\\WebUpdate", "TWebUpdate::NewVersionAvailable", &e);
        return false;
    }
}

bool TWebUpdate::DoUpdate() {
    if (files_.isEmpty())
        return false;
    // File names are appended directly, so this path has to end with a separator.
    const QString target = kvx::Environment::ProgramFolder();
    // The copies are written into the program folder under this suffix, so that putting them in
    // place later is a rename within one folder and not another copy.
    const QString staged = QStringLiteral(".kvxupdate");
    std::vector<QString> written;
    const auto discard = [&] {
        // A copy already renamed into place no longer has its staged name, so this concerns just
        // the copies still waiting.
        for (const QString& path : written)
            kvx::disk::RemoveFile(path);
    };
    for (const QString& name : files_) {
        const QString from = sourceFolder_ + u'/' + name;
        const QString to = target + name + staged;
        if (!kvx::TextFile::CopyFile(from, to)) {
            discard();
            return false;
        }
        written.push_back(to);
        // Taking over the source's permissions keeps an executable file executable; the added
        // owner write permission applies even when the source is read-only.
        QFile::setPermissions(to, QFile::permissions(from) | QFile::WriteOwner);
    }
    // All copies are complete: now replace the files one by one.
    for (const QString& name : files_) {
        // The present file is moved aside to make its name free, after a backup left from an
        // earlier run has been removed. A file that is new to the program folder has nothing to
        // move.
        const QString path = target + name;
        const QString old = path + QStringLiteral(".kvxold");
        kvx::disk::RemoveFile(old);
        if (QFile::exists(path) && !kvx::disk::Rename(path, old)) {
            discard();
            return false;
        }
        if (!kvx::disk::Rename(path + staged, path)) {
            // The new file could not take the name, so the backup of this file gets its name back.
            kvx::disk::Rename(old, path);
            discard();
            return false;
        }
        kvx::disk::RemoveFile(old);
    }
    return true;
}

void TWebUpdate::NotifyUpdateDone(bool succeeded) {
    // Only a completed update reports its end: the program ends on it, and
    // ending after a failed one would end every start while the update
    // source is broken.
    if (!succeeded)
        return;
    Q_EMIT success();
    Q_EMIT threadUpdateDone();
}

TWebUpdateWizard::TWebUpdateWizard(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("WebUpdateWizardVOD"));
}

// Without an attached WebUpdate the value is dropped, not remembered, so WebUpdate has to be set
// first.
void TWebUpdateWizard::SetLogging(bool value) {
    if (WebUpdate)
        WebUpdate->Logging = value;
}

// The wizard does not search for a version itself: NewVersionAvailable must have been called on
// WebUpdate for its texts to be filled. Without a WebUpdate no dialog appears and the result is
// false.
bool TWebUpdateWizard::Execute(QWidget* parent) {
    if (!WebUpdate)
        return false;
    QDialog dialog(parent);
    Ui::WebUpdateWizardVOD form;
    form.setupUi(&dialog);
    dialog.setWindowTitle(Caption);

    // Welcome leads to either Done or Failed, and neither leads back, so one wizard runs the
    // update at most once.
    enum class Step { Welcome, Done, Failed };
    Step step = Step::Welcome;
    bool updated = false;

    const auto showWelcome = [&] {
        form.lbInfo->setText(Texts.NewVersionAvail + u'\n' + Texts.Welcome);
        form.lbCurrentVersion->setText(Texts.CurrentVersion + QStringLiteral(": ") +
                                       WebUpdate->CurrentVersion());
        form.lbNewVersion->setText(Texts.NewVersion + QStringLiteral(": ") + WebUpdate->NewVersion());
        form.lbWhatsNew->setText(
            WebUpdate->WhatsNew().isEmpty() ? QString() : Texts.WhatsNew + u'\n' + WebUpdate->WhatsNew());
        form.btStart->setText(Texts.StartButton);
        form.btCancel->setText(Texts.CancelButton);
    };
    showWelcome();

    // The start button has two roles: it runs the update in Welcome and confirms the restart in
    // Done. The lambda uses local variables by reference, so it may run only while Execute is
    // still active, which the modal call below provides.
    const auto startClick = [&] {
        if (step == Step::Done) {
            dialog.accept();
            return;
        }
        if (step != Step::Welcome)
            return;
        form.lbInfo->setText(Texts.DownloadingFiles);
        {
            // The inner block limits the busy cursor to the copying, so it is gone before the
            // result is shown.
            kvx::BusyCursor busy;
            updated = WebUpdate->DoUpdate();
        }
        if (updated) {
            step = Step::Done;
            form.lbInfo->setText(Texts.UpdateComplete + u'\n' + Texts.RestartInfo);
            form.btStart->setText(Texts.RestartButton);
            form.btCancel->setText(Texts.ExitButton);
            // The confirmation is queued for the event loop, so this handler finishes before the
            // dialog closes.
            if (AutoRun)
                QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
        } else {
            step = Step::Failed;
            form.lbInfo->setText(Texts.FailedDownload);
            // After a failure only the closing button remains, and further start calls are ignored
            // because of the step.
            form.btStart->hide();
            form.btCancel->setText(Texts.ExitButton);
        }
    };
    QObject::connect(form.btStart, &QPushButton::clicked, &dialog, startClick);
    QObject::connect(form.btCancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The timer can fire only once the dialog's event loop runs, so the automatic start takes
    // place inside ExecDialog and not before it.
    if (AutoStart)
        QTimer::singleShot(0, &dialog, startClick);

    kvx::ui().ExecDialog(dialog);
    // Files already replaced stay replaced, whichever button closed the
    // wizard: the program must end and start again.
    WebUpdate->NotifyUpdateDone(updated);
    return updated;
}
