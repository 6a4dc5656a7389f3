/*
 * Finds the user's settings folder from the environment or the password database, creates it level
 * by level and moves the process into it. The launch folder is read before that move and returned,
 * for returnToFolder to restore later; an empty result makes that call do nothing.
 */
#include "app/DesktopStart.h"

#include "app/GivenFile.h"
#include "dialogs/WindowTexts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return QByteArray(home);
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? QByteArray(user->pw_dir) : QByteArray("/");
}

// EEXIST also covers a plain file of that name; the chdir in enterSettingsFolder then fails on it.
bool madeOrThere(const QByteArray& folder) {
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

// Each folder of the path that is missing, from the top down, as `mkdir -p` makes them.
bool madeWithParents(const QByteArray& folder) {
    // The search starts at 1 to skip the root. "/a//b" makes "/a", skips the doubled slash and
    // leaves "/a//b" to the last call.
    for (qsizetype slash = folder.indexOf('/', 1); slash > 0;
         slash = folder.indexOf('/', slash + 1))
        if (folder[slash - 1] != '/' && !madeOrThere(folder.left(slash)))
            return false;
    return madeOrThere(folder);
}

} // namespace

QByteArray settingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    QByteArray base =
        config != nullptr && config[0] == '/' ? QByteArray(config) : homeFolder() + "/.config";
    // "/cfg//" becomes "/cfg"; a lone "/" stays.
    while (base.size() > 1 && base.endsWith('/'))
        base.chop(1);
    return base + "/zorvel";
}

QByteArray enterSettingsFolder() {
    const QByteArray launched = currentFolder();
    const QByteArray folder = settingsFolder();
    if (madeWithParents(folder) && ::chdir(folder.constData()) == 0)
        return launched;
    std::fputs(WindowTexts::settingsFolderMissing(folder, std::strerror(errno)).constData(),
               stderr);
    return QByteArray();
}

void returnToFolder(const QByteArray& folder) {
    if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
        // gone since: the dialogs open in the settings' folder
    }
}
