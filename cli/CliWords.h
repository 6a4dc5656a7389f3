#pragma once

// Every word that zorvel-cli says itself, in one place: its help, its messages, its questions.
// What the window says alike comes from the program's texts (common/Texts.h,
// codec/ResultText.h); file names come in already shown (shownFileName), figures as numbers.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace CliWords {

// The toolkit parser's own English words in the program's: "ключ" where its Russian
// translation says "параметр". An empty text for those it does not word.
QString parserWord(const char* english);

// The help.

QString helpHeader();
QString examplesHeading();
QString fileValue();     // ФАЙЛ
QString variableValue(); // ИМЯ
QString newPictureValue();
QString dataValue();
QString encodingValue();
QString pictureArgument();
QString textArgument();
QString commandArgument();
QString pictureHelp();
QString changedPictureHelp();
QString textHelp();
QString commandHelp();

QString helpKeyHelp();
QString versionKeyHelp();
QString noPasswordHelp();
QString passwordFileHelp();
QString passwordEnvHelp();
QString quietHelp();
QString jsonHelp();
QString toHelp();
QString forceHelp();
QString yesHelp();
QString outputHelp();
QString sealHelp();
QString sealSizesHelp();
QString fileHelp();
QString fileOutHelp();
QString textEncodingHelp();
QString outputEncodingHelp();

// What each command does, in a few words (the shells' completions), and at length (the help).
QString hideSummary();
QString extractSummary();
QString estimateSummary();
QString infoSummary();
QString helpSummary();
QString hideAbout();
QString extractAbout();
QString estimateAbout();
QString infoAbout();
QString versionAbout();

// The notes that close the full help.
QString pictureNote();
QString textNote();
QString passwordNote();
QString yesNote();
QString passwordCheckNote();
QString namesNote();
QString exitCodesNote();

// Usage errors, said after "zorvel-cli: ".

QString commandNeeded(const QStringList& commands);
QString unknownCommand(const QString& word);
QString unknownKey(const QString& key);
QString keyOfAnotherCommand(const QString& command, const QString& key);
QString passwordOnLineRefused();
QString emptyKeyValue(const QString& key);
QString keyTwice(const QString& key);
QString keysTogether(const QString& key, const QString& other);
QString argumentCount(const QStringList& names);
QString withKey(const QString& key, const QString& rest); // "с ключом --file " + rest
QString encodingUnknown(const QString& given);
QString variableUnset(const QString& name);
QString pictureFromStandardInput();
QString forceWithoutTo();
QString bothFromStandardInput(bool file);
QString sealWithoutPassword();
QString fileUnderPassword();
QString outputIsInput(const QString& label);
QString outputIsPicture(const QString& picture);
QString outputIsFile(const QString& label, const QString& file);
QString seeHelp();

// The password.

QString passwordPrompt(bool confirm);
QString repeatPrompt();
QString noTerminalForPassword();
QString passwordNotEntered();
QString passwordNotWin1251();
QString emptyVariable(const QString& name);
QString emptyPasswordFile(const QString& file);
QString emptyTypedPassword();
QString cannotOpenPasswordFile(const QString& file, const QString& reason);
QString cannotReadPasswordFile(const QString& file, const QString& reason);

// Inputs: "-" is standard input.

QString standardInput();
QString cannotOpenText(const QString& file, const QString& reason);
QString cannotReadText(const QString& file, const QString& reason);
QString notUtf8(int64_t line);
QString notWin1251(int64_t line, char32_t character);
QString noMemoryForText(const QString& file);
QString cannotOpenData(const QString& file, const QString& reason);
QString cannotReadData(const QString& file, const QString& reason);

// The picture and the codec's results beyond the window's words.

QString pictureBusyNow(const QString& picture);
QString fileReason(const QString& file, const QString& reason);
QString ioError(const QString& reason);
QString hideCutShort();
QString noMemory();

// The questions of a hide.

QString yesNoPrompt();
bool isYes(const QString& answer); // trimmed and lower-cased
QString depthConfirmedByYes(int depth);
QString depthNeedsYes(int depth);
QString kindConfirmedByYes(const QString& kind);
QString kindNeedsYes(const QString& kind);
QString hideProgress();
QString extractProgress();

// hide --to.

QString toIsPicture(const QString& to, const QString& picture);
QString toExists(const QString& to);
QString toNotRegular(const QString& to);
QString toAppeared(const QString& to);
QString cannotWriteNew(const QString& to, const QString& reason);
QString newNotMade(const QString& to, const QString& picture);

// Sealing and carriers.

QString pictureUnchanged();
QString noMemoryForSealing(int mebibytes);
QString cannotSeal();
QString takeUnsealedWithNoPassword();

// extract.

// `carried`: the output is --file-out's, else --output's.
QString outputIsThePicture(bool carried, const QString& output, const QString& picture);
QString textNotFile();
QString fileNotText(const QString& bytes);
QString sealedTextNotFile();
QString cannotWriteOutput(bool file, const QString& where, const QString& reason);
QString standardOutput();
QString cannotWriteStandardOutput(const QString& reason);
QString fileRestored();

// estimate and info: the lines of their tables.

QString printableLine(const QString& count);
QString controlLine(const QString& count);
QString totalLine(const QString& count);
QString linesLine(const QString& count);
QString sealedCharsLine(const QString& count);
QString fileLine(const QString& file);
QString sizeLine(const QString& size);
QString kindLine(const QString& kind, const QString& effect);
QString recordLine(int depth); // 0: no record
QString capacityHeading(int password);
QString contentsLine(const QString& contents);
QString sealedTextContents(const QString& bytes);
QString sealedFileContents(const QString& bytes);
QString plainFileContents(const QString& bytes);
QString keyDerivation(const QString& costs, const QString& tooCostly);
QString keyTooCostly(int mostPasses, int mostMebibytes);
QString newerContents();
QString damagedContents();

// Pictures of every kind: a BMP copy, a PNG kept as one.
QString coverNeedsTo(const QString& picture, const QString& format);
QString toSpoilsNothing();
QString lossyOutput(const QString& to, const QString& format);
QString pngOnlyFromPng(const QString& to);
QString noSuchOutput(const QString& to, const QString& format);
QString coverNotAPicture(const QString& picture, const QString& reason);
QString pngKind(int64_t width, int64_t height);
QString pngEffect();
QString copyKind(const QString& format, int64_t width, int64_t height);
QString copyEffect(const QString& bmpSize);
QString copyLine(int64_t width, int64_t height, const QString& bmpSize, const QString& chars);

} // namespace CliWords
