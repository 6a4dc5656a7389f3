#pragma once

// The program's manual, read in a window of the program's own: the installed HTML page,
// offline. Its links lead only within the manual's folder, never to a browser or the network.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

class QTextBrowser;
class QPushButton;
class QUrl;
namespace Ui {
class HelpWindow;
}

// Where an installed program finds its manual: beside it, as the installation lays it out.
QString installedManualFolder();

// The page for `languages` (the user's, most wanted first, as "en-GB" or "en"): the first
// that `folder` has a page of ("en.html"), else the Russian one, which is always there.
QString manualPage(const QString& folder, const QStringList& languages);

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
