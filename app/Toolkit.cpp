#include "app/Toolkit.h"

#include "common/ErrorReport.h"
#include "common/ProgramId.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// A screen reader names the program by its application object, which the toolkit would name
// after the application name, the machine's id; the user knows it as "Зорвел".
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

bool loadToolkitTranslations() {
    static QTranslator* loaded = nullptr;
    if (loaded != nullptr)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    loaded = translator;
    return true;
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
    loadToolkitTranslations();
}
