#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <exception>
#include <memory>
#include <typeinfo>

// The error log, a service of the process: the log that Instance() gives is
// that of the owner in place (main() owns the program's, a test its own; see
// Owner). Exception handlers hand it what they caught,
// with the object and method that caught it and where in the source; the log
// keeps a text file "ERROR_<yyyy-mm-dd_hh-nn-ss>.log" beside the program,
// created with the first entry of a run and rewritten whole after each
// entry (Windows-1252, CR LF).
//
// Logging never throws: a log that cannot be written keeps its entries in
// memory and writes them with the next entry that can be written; the user
// hears once, in a box, that the log cannot be written, and the handler goes
// on.
//
// In a handler:
//     } catch (const std::exception& e) {
//         VL_LOG_EXCEPTION(this, "Code\\ClassConfiguration", "VLConfigurationData::writeDataToIni", &e);
//     }
class VLErrorManagement {
public:
    // Owns the error log of a run (main()) or of a test. While it lives it
    // is the service: the log that Instance() makes then is its own and goes
    // with it (its file stays); when it goes, the owner before it is the
    // service again, and the next entry of that owner's run goes on in that
    // owner's log. Without any owner, a default one of the process serves
    // (tools).
    class Owner {
    public:
        Owner();
        ~Owner();
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;

    private:
        friend class VLErrorManagement;
        explicit Owner(bool install);

        std::unique_ptr<VLErrorManagement> log_;
        Owner* previous_ = nullptr;
        bool installed_ = false;
    };

    // The log, created on first use; null when it cannot be created.
    static VLErrorManagement* Instance();

    // One exception entry. object: the one whose method caught the exception
    // (its run-time class is logged; null gives "Class:@  -"); additional:
    // free text, usually "unit: <unit> line: <line>"; method: "Class::method";
    // exception: what was caught (null gives "Exception nicht übergeben").
    template <typename T>
    void LogException(const T* object, const QString& additional, const QString& method,
                      const std::exception* exception) noexcept {
        LogForClass(object ? ClassNameOf(typeid(*object)) : QString(), additional, method, exception);
    }
    void LogException(std::nullptr_t, const QString& additional, const QString& method,
                      const std::exception* exception) noexcept {
        LogForClass(QString(), additional, method, exception);
    }
    // The same with an entry kind, as the poster and showcase code pass it
    // (8 for all of them). The kind does not change the entry.
    template <typename T>
    void LogException(const T* object, int kind, const QString& additional, const QString& method,
                      const std::exception* exception) noexcept {
        LogException(object, additional, method, exception);
    }

    // The entry with an explicit class name (empty: no object).
    void LogForClass(const QString& className, const QString& additional, const QString& method,
                     const std::exception* exception) noexcept;

    // Appends one entry (a time line, then the given lines) to the lines in
    // memory and rewrites the file with all of them. False when the file
    // could not be written; the lines stay in memory and go out with the
    // next entry that can be written, and the first failure of the run is
    // told in a box. Besides that one box no event runs meanwhile: entries
    // come from catch blocks in the middle of steps (a transfer file half
    // read), whose half-done work a timer or queued call would meet.
    bool WriteEntry(const QStringList& entryLines) noexcept;

    // Logs through the log when there is one; without a log the entry is
    // dropped and the caller goes on. What VL_LOG_EXCEPTION calls.
    template <typename T>
    static void Log(const T* object, const QString& additional, const QString& method,
                    const std::exception* exception) noexcept {
        if (VLErrorManagement* log = Instance())
            log->LogException(object, additional, method, exception);
    }
    static void Log(std::nullptr_t, const QString& additional, const QString& method,
                    const std::exception* exception) noexcept {
        if (VLErrorManagement* log = Instance())
            log->LogException(nullptr, additional, method, exception);
    }

    // "unit: " + unit + " line: " + line.
    static QString UnitLine(const QString& unit, int line);
    // The readable name of a type ("VLConfigurationData", "kvx::IniFile").
    static QString ClassNameOf(const std::type_info& type);

    const QStringList& Lines() const { return Lines_; }
    const QString& LogFileName() const { return LogFileName_; }
    const QString& LogFolder() const { return LogFolder_; }
    const QString& StartText() const { return StartText_; }
    const QString& ProductVersion() const { return ProductVersion_; }

    ~VLErrorManagement();

private:
    // The owner in place, or the default one of the process.
    static Owner& InstalledOwner();
    VLErrorManagement();
    VLErrorManagement(const VLErrorManagement&) = delete;
    VLErrorManagement& operator=(const VLErrorManagement&) = delete;

    // Says once per run that the log cannot be written, with the reason.
    void TellUnwritten(const QString& reason) noexcept;

    QStringList Lines_;
    // Whether the last write reached the file.
    bool FileWritten_ = false;
    bool UnwrittenTold_ = false;
    QString LogFileName_;
    QString LogFolder_;
    QString StartText_;
    QString ProductVersion_;
};

// Logs a caught exception with the source line of the handler.
#define VL_LOG_EXCEPTION(object, unit, method, exception)                                                    \
    VLErrorManagement::Log((object), VLErrorManagement::UnitLine(QStringLiteral(unit), __LINE__),            \
                           QStringLiteral(method), (exception))
