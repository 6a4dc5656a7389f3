#pragma once

// The program's manual, read in a window of the program's own: the installed HTML page,
// offline. Its links lead only within the manual's folder, never to a browser or the network.

#include <QDialog>
#include <QLocale>
#include <QString>
#include <memory>

class QTextBrowser;
class QPushButton;
class QUrl;
namespace Ui {
class HelpWindow;
}

// Where an installed program finds its manual: beside it, as the installation lays it out.
QString installedManualFolder();

// The page of the manual in `folder` for the program's language: en.html for English, the
// Russian ru.html for any other language and for English where its page is not installed.
// The manual follows the window, not the user's list of languages, so that the two never
// speak different languages.
QString manualForLanguage(const QString& folder, QLocale::Language language);

// The window shows the manual in the language the program speaks (codec/texts/Language.h).
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& folder = installedManualFolder(), QWidget* parent = nullptr);
    ~HelpWindow() override;

    QTextBrowser* browser() const;
    QPushButton* closeButton() const;

private:
    void follow(const QUrl& link);

    std::unique_ptr<Ui::HelpWindow> ui_;
    QString folder_;
};
