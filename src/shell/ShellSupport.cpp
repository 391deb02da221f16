#include "shell/ShellSupport.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace kvxshell {

QString VersionText(int major, int minor, int release, int build) {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

namespace {

class LabelClickFilter : public QObject {
public:
    LabelClickFilter(QLabel* label, std::function<void()> callback)
        : QObject(label), callback_(std::move(callback)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            callback_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> callback_;
};

} // namespace

void OnLabelClick(QLabel* label, std::function<void()> callback) {
    label->installEventFilter(new LabelClickFilter(label, std::move(callback)));
}

} // namespace kvxshell
