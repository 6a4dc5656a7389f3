#pragma once

// The window's own words: what the main window, its commands, its flows and its dialogs say
// that the command line does not (the program's shared texts are common/Texts.h, a hide's and
// a reading's outcome codec/ResultText.h). Each is a function or a table here, in one file, so
// that the translation step wraps them in one place; the forms' captions are in their .ui
// files. Below the main window, so that the dialogs reach it too.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace WindowTexts {

// ---- the main window ----

// The lines of the welcome text, in the order shown.
QStringList welcomeLines();

// The commands by what they do, for the menu's captions and the toolbar's hints.
enum class Command {
    New,
    Open,
    Save,
    SaveAs,
    OpenPicture,
    Hide,
    HideAs,
    Quit,
    Font,
    Estimate,
    Manual,
    About,
};
QString menuCaption(Command command); // with its & mark: "&Создать"
QString buttonHint(Command command);  // a toolbar button's name and tip: "Создать"
enum class Menu { File, Tools, Help };
QString menuTitle(Menu menu);
QString slogan();
QString textAreaName();
QString caption(const QString& shownFileName); // empty: untitled

QString saveChangesQuestion();
QString chosenFileMissing();
QString chosenFileUnopenable(const QString& shownFileName, const QString& reason);
QString replaceFileQuestion(const QString& shownFileName);
QString hideUnsealedQuestion(); // a text that came sealed about to be hidden unsealed
QString hideIntoQuestion(const QString& shownPictureName);
QString fontNameNotWin1251(const QString& family);
QString waitForTheHide(); // closing asked for while a hide runs
QString dateLine();       // the start's stamps at the top of the text: "Дата: "
QString timeLine();

// ---- the flows ----

QString countMismatch(int64_t counted, int64_t inText);
QString cannotSeal();

// ---- the text area ----

// A pasted or dropped text refused whole for its character `code` on `line`.
QString pasteRefused(const QString& code, int line);
QString dropRefused(const QString& code, int line);

// ---- the file and font dialogs ----

QString openTextTitle();
QString saveTextTitle();
QString openPictureTitle();
QString savePictureTitle();
QStringList pictureFilters();
QStringList textFilters();
QString ambiguousFileName(const QString& shownName, const QString& lookAlikes);
QString windowTextColor();
inline constexpr int kBasicColors = 16;
QString basicColorName(int index); // in the order of the toolkit's sixteen basic colours
QString otherColor();
QString colorLabel();
QString currentColor();

// ---- the dialogs ----

QString depthNote(int depth); // 1 to 8: what the depth does to the picture
QString hideUnavailable();    // the estimate of a text that no record holds
QString estimateNoteHelp();
QString forgottenPassword();
QString manualMissing(const QString& page);

// ---- the program's start, on the terminal (UTF-8, whatever the locale) ----

QString usage();
QByteArray outputFailed(const QByteArray& reason); // the system's reason
QByteArray unknownOption(const QByteArray& option);
QByteArray settingsFolderMissing(const QByteArray& folder, const QByteArray& reason);

// Pictures of every kind: the filters of the picture dialogs after the BMP one, and a hide
// into a BMP copy of a picture that a hide in place would spoil.
QString pngPicturesFilter();
QString everyPictureFilter();
QString goOnOrCopy();
QString onlyThroughCopyQuestion(const QString& picture, const QString& format);
QString copyIsCover(const QString& picture);
QString cannotReadPicture(const QString& picture, const QString& reason);
QString cannotWriteCopy(const QString& copy, const QString& reason);

} // namespace WindowTexts
