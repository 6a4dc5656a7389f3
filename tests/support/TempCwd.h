#pragma once

// A fresh temporary folder made the current one for the life of the object, the former one
// current again at the end, so that what a test writes by a relative name (the settings file)
// never lands in the real working directory.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

class TempCwd {
public:
    TempCwd() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~TempCwd() { QDir::setCurrent(previous_); }
    TempCwd(const TempCwd&) = delete;
    TempCwd& operator=(const TempCwd&) = delete;

    bool valid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QString previous_;
    QTemporaryDir dir_;
};
