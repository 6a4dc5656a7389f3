/*
 * Shows the installed manual page in a text browser and keeps its links inside the manual's
 * folder. The constructor picks the page from the folder and the program's language, then loads it
 * or puts a message in its place. Clicked links go through follow(), which checks them against the
 * same folder path before loading.
 */
#include "dialogs/HelpWindow.h"

#include "codec/texts/Language.h"
#include "dialogs/WindowTexts.h"
#include "ui_HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextBrowser>
#include <QUrl>

QString installedManualFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" ZORVEL_MANUAL_FROM_BIN));
}

QString manualForLanguage(const QString& folder, QLocale::Language language) {
    const QDir dir(folder);
    if (language == QLocale::English) {
        const QString page = dir.filePath(QStringLiteral("en.html"));
        if (QFileInfo(page).isFile())
            return page;
    }
    // Returned without a check that it exists, so the caller must test the file itself.
    return dir.filePath(QStringLiteral("ru.html"));
}

// folder_ is made absolute and cleaned because follow() compares paths as plain text.
HelpWindow::HelpWindow(const QString& folder, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::HelpWindow>()),
      folder_(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    connect(ui_->closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(ui_->browser, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);

    // The language the program's words were installed in at start.
    const QString page = manualForLanguage(folder_, QLocale(Language::chosen()).language());
    if (QFileInfo(page).isFile()) {
        ui_->browser->setSource(QUrl::fromLocalFile(page));
    } else {
        ui_->browser->setPlainText(WindowTexts::manualMissing(QDir::toNativeSeparators(page)));
    }
}

HelpWindow::~HelpWindow() = default;

QTextBrowser* HelpWindow::browser() const {
    return ui_->browser;
}

QPushButton* HelpWindow::closeButton() const {
    return ui_->closeButton;
}

void HelpWindow::follow(const QUrl& link) {
    const QUrl target = ui_->browser->source().resolved(link);
    if (!target.isLocalFile())
        return;
    const QString file = QDir::cleanPath(target.toLocalFile());
    // Cleaning has to come before this prefix test: /m/../x.html becomes /x.html and fails it. The
    // added slash keeps a sibling folder /m2 from matching /m.
    if (!file.startsWith(folder_ + QLatin1Char('/')) || !QFileInfo(file).isFile())
        return;
    ui_->browser->setSource(target);
}
