#include "app/Toolkit.h"

#include "common/ErrorReport.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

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
    // The application name is what the window manager and the task bar show for the program
    // (the class of its windows). A display name of its own would not do: the toolkit appends
    // it to every window title on X11, and the captions are given exactly.
    QApplication::setApplicationName(applicationTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral("zorvel"));
    loadToolkitTranslations();
}
