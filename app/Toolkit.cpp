#include "app/Toolkit.h"

#include "codec/texts/Language.h"
#include "common/ErrorReport.h"
#include "common/ProgramId.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>

namespace {

// A screen reader names the program by its application object, which the toolkit would name
// after the application name, the machine's id; the user knows it by its title.
class ProgramAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? applicationTitle() : QAccessibleApplication::text(t);
    }
};

QAccessibleInterface* programAccessible(const QString&, QObject* object) {
    return object != nullptr && object == QCoreApplication::instance() ? new ProgramAccessible
                                                                       : nullptr;
}

} // namespace

bool loadTranslations() {
    return Language::install(Language::chosen(), true);
}

void setUpToolkit() {
    // The application name is the class of the program's windows on X11, which shells match
    // to the desktop file's StartupWMClass; the desktop file name is the Wayland app_id. Both
    // are the one id. No display name is set: the toolkit would append it to every window
    // title, and the captions are given exactly.
    QApplication::setApplicationName(QString::fromLatin1(kProgramId));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kProgramId));
    static bool factoryInstalled = false;
    if (!factoryInstalled) {
        QAccessible::installFactory(programAccessible);
        factoryInstalled = true;
    }
    loadTranslations();
}
