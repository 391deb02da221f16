#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "poster/VLUpdateWizard.h"

class QWidget;

// The program-update component. A control file at a path (the setting
// Updatepath) names the newest version of the program and where its files
// are, as an INI file:
//
//   [Update]
//   Version=3.0.1.0
//   Folder=3.0.1.0            ; absolute, or relative to the control file
//   Files=korvanex;wagenstand.xsd
//   WhatsNew=Neue Vitrinentypen.
//
// An update copies the named files into the program folder. Every file is
// first written beside its target and the targets are replaced only when all
// copies are complete, so a failed update leaves the program as it was.
class TWebUpdate : public QObject {
    Q_OBJECT
public:
    explicit TWebUpdate(QObject* parent = nullptr);

    // The control file (a file path: the update works on files, not a server).
    QString URL;
    // The component's own log; the graphic-library updater switches it off.
    bool Logging = true;
    QString LogFileName = QStringLiteral("WUPDATE.LOG");

    // Reads the control file and tells whether it offers a version newer
    // than the running program. A missing or unreadable file offers nothing.
    bool NewVersionAvailable();
    QString CurrentVersion() const;
    QString NewVersion() const { return newVersion_; }
    QString WhatsNew() const { return whatsNew_; }

    // Copies the offered files into the program folder; false (and nothing
    // changed) when a file is missing or cannot be written. Call after
    // NewVersionAvailable.
    bool DoUpdate();
    // Reports the end of a completed update (success, then thread done); a
    // failed one reports nothing.
    void NotifyUpdateDone(bool succeeded);

    // Versions of four numbers joined by "."; compared part by part as
    // numbers ("10" is above "9"); a missing part counts as 0.
    static int CompareVersions(const QString& a, const QString& b);

Q_SIGNALS:
    void success();
    void threadUpdateDone();

private:
    QString newVersion_;
    QString sourceFolder_;
    QStringList files_;
    QString whatsNew_;
};

// The German texts of the update wizard.
struct TWebUpdateWizardTexts {
    QString Welcome = QStringLiteral("Klicken Sie auf Start, um das Programm zu aktualisieren.");
    QString StartButton = QStringLiteral("Start");
    QString NextButton = QStringLiteral("Weiter");
    QString GetUpdateButton = QStringLiteral("Weiter");
    QString ExitButton = QStringLiteral("Schließen");
    QString RestartButton = QStringLiteral("Neu starten");
    QString CancelButton = QStringLiteral("Abbrechen");
    QString FailedDownload = QStringLiteral("Das Herunterladen von Updates ist fehlgeschlagen");
    QString NewVersionFound = QStringLiteral("Eine neuere Version wurde gefunden");
    QString NewVersion = QStringLiteral("Neue Version");
    QString NoNewVersionAvail = QStringLiteral("Keine neue Version ist verfügbar");
    QString NewVersionAvail = QStringLiteral("Eine neue Version ist verfügbar");
    QString CurrentVersion = QStringLiteral("Ihre Version");
    QString NoFilesFound = QStringLiteral("Auf dem Server wurden keine Dateien gefunden");
    QString NoUpdateOnServer = QStringLiteral("Es ist kein Update auf dem Server vorhanden...");
    QString CannotConnect = QStringLiteral("Die Verbindung zum Server konnte nicht hergestellt werden");
    QString WhatsNew = QStringLiteral("Was ist neu?");
    QString ComponentsAvailable = QStringLiteral("Verfügbare Anwendungskomponenten");
    QString DownloadingFiles = QStringLiteral("Lade Dateien");
    QString CurrentProgress = QStringLiteral("Dateidownload:");
    QString TotalProgress = QStringLiteral("Gesamter Updateverlauf:");
    QString UpdateComplete = QStringLiteral("Alle Aktualisierungen wurden heruntergeladen.");
    QString RestartInfo = QStringLiteral("Bestätigen Sie den Neustart,\r\num das Updateprogramm zu starten.");
    QString WhatsNewPopup = QStringLiteral("Öffnen mit Notepad");
};

// The update wizard: a modal dialog that offers the new version, runs the
// update and ends with the restart button. With AutoStart it starts the
// update as soon as it shows; with AutoRun it also confirms the restart on
// its own.
class TWebUpdateWizard : public QObject, public VLUpdateWizard {
    Q_OBJECT
public:
    explicit TWebUpdateWizard(QObject* parent = nullptr);

    // What the graphic-library updater sets.
    void SetAutoStart(bool value) override { AutoStart = value; }
    void SetAutoRun(bool value) override { AutoRun = value; }
    void SetLogging(bool value) override;

    QString Caption = QStringLiteral("Aktualisierung verfügbar!");
    TWebUpdateWizardTexts Texts;
    TWebUpdate* WebUpdate = nullptr; // not owned
    bool AutoStart = false;
    bool AutoRun = false;

    // Shows the wizard for the version WebUpdate found; true when the update
    // ran and succeeded. Reports the end through WebUpdate's signals.
    bool Execute(QWidget* parent);
};
