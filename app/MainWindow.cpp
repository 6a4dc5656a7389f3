/*
 * Runs the main window: its menu, tool bar and text area, the commands behind them, and the files
 * dropped on it. An action starts its command through runHandler; the command asks its questions,
 * then hands the window itself to loadTextInto, hideText or extractText, which call back for
 * lines, progress, locks and messages. The commands share the names of the text file and the
 * picture, the picture's key, whether the text is to be sealed, and the stop request. Since these
 * flows pump events, another command can run in the middle of one, which is what the locks and the
 * stop request are for.
 */
#include "app/MainWindow.h"

#include "app/ColorNumber.h"
#include "app/ExtractFlow.h"
#include "app/FontDialog.h"
#include "app/GivenFile.h"
#include "app/HideFlow.h"
#include "app/Icons.h"
#include "app/MeasureDocument.h"
#include "app/StartupClosing.h"
#include "app/TextArea.h"
#include "app/TextLoad.h"
#include "codec/images/AnyPicture.h"
#include "codec/texts/Texts.h"
#include "common/ErrorReport.h"
#include "common/FileName.h"
#include "common/MessageBox.h"
#include "common/Password.h"
#include "common/Pump.h"
#include "common/SafeWrite.h"
#include "common/TextFile.h"
#include "common/Win1251.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/FormKit.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/HidePasswordDialog.h"
#include "dialogs/ProgressWindow.h"
#include "dialogs/WindowTexts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <unistd.h>

namespace {

QFont windowFont() {
    QFont f;
    f.setFamilies(formFaces());
    f.setPointSize(8);
    return f;
}

QFont defaultTextFont() {
    QFont f;
    f.setFamilies(textFaces(QStringLiteral("MS Sans Serif")));
    f.setPointSize(10);
    f.setFixedPitch(true);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

// The desktop's keys for a standard command; where its key scheme has none (Save As and Quit
// in some), the keys most desktops use.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey command) {
    const QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    if (!keys.isEmpty())
        return keys;
    switch (command) {
    case QKeySequence::SaveAs:
        return {QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S)};
    case QKeySequence::Quit:
        return {QKeySequence(Qt::ControlModifier | Qt::Key_Q)};
    case QKeySequence::HelpContents:
        return {QKeySequence(Qt::Key_F1)};
    default:
        return {};
    }
}

QAction* separator(QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

QList<QByteArray> welcomeText() {
    QList<QByteArray> result;
    for (const QString& l : WindowTexts::welcomeLines())
        result.append(toWin1251(l));
    return result;
}

// The order matters. createMenu comes before createToolBar, whose buttons are made from the
// actions; document_ starts without a text area and is replaced once createTextArea has made one,
// and only then can the welcome text go in. connectCommands and startUp come after the dialogs
// exist, since the commands use them without testing for null.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), openTextDialog_(FileDialog::OpenText, this),
      saveTextDialog_(FileDialog::SaveText, this),
      openPictureDialog_(FileDialog::OpenPicture, this),
      savePictureDialog_(FileDialog::SavePicture, this), document_(nullptr), startupClosing_(*this),
      fontColor_(kWindowTextColorNumber) {
    setObjectName(QStringLiteral("MainWindow"));
    setFont(windowFont());
    setWindowIcon(programIcon());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    createMenu();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolBar();
    createTextArea();
    toolBar_->setParent(central);
    textArea_->setParent(central);
    layout->addWidget(toolBar_);
    layout->addWidget(textArea_, 1);
    setCentralWidget(central);

    document_ = Document(textArea_);
    document_.setLines(welcomeText(), true);

    fontDialog_ = new FontDialog(this);
    fontDialog_->setObjectName(QStringLiteral("FontDialog"));
    hidePasswordDialog_ = new HidePasswordDialog(this);
    extractPasswordDialog_ = new ExtractPasswordDialog(this);
    progressWindow_ = new ProgressWindow(this);
    aboutWindow_ = new AboutWindow(this);
    estimateWindow_ = new EstimateWindow(this);
    connectCommands();

    updateCaption();
    // The size wanted at the first show, frame included; applyOuterSize takes the frame off once
    // it is known.
    wantedOuter_ = QSize(544, 375);
    resize(wantedOuter_);
    textArea_->setFocus();
    // A file dragged from a file manager is taken anywhere on the window, over the text area
    // too, which takes dragged text itself.
    setAcceptDrops(true);
    // Drag events over the text go to its viewport, not to this window, so eventFilter has to
    // catch them there.
    textArea_->viewport()->installEventFilter(this);

    startupClosing_.startUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::createMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    using WindowTexts::Command;
    // Makes one menu item. The object name is more than a label: setControlEnabled finds the
    // action by it when a lock is set, so a renamed action must be renamed wherever it is looked
    // up. An item without keys, such as About, gets an empty shortcut list.
    auto item = [](QMenu* menu, const char* name, Command command, CommandIcon icon,
                   const QList<QKeySequence>& keys = {}) {
        QAction* a = menu->addAction(commandIcon(icon), WindowTexts::menuCaption(command));
        a->setObjectName(QLatin1String(name));
        a->setIconVisibleInMenu(true);
        a->setShortcuts(keys);
        return a;
    };
    auto menu = [bar](WindowTexts::Menu which, const char* name) {
        QMenu* m = bar->addMenu(WindowTexts::menuTitle(which));
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // The commands with a standard key take the desktop's; the others take keys that the
    // text area leaves alone (it keeps Ctrl+A, C, V, X, Z, Y, K and the moves).
    fileMenu_ = menu(WindowTexts::Menu::File, "fileMenu");
    actionNew_ = item(fileMenu_, "actionNew", Command::New, CommandIcon::New,
                      standardKeys(QKeySequence::New));
    actionOpen_ = item(fileMenu_, "actionOpen", Command::Open, CommandIcon::Open,
                       standardKeys(QKeySequence::Open));
    actionSave_ = item(fileMenu_, "actionSave", Command::Save, CommandIcon::Save,
                       standardKeys(QKeySequence::Save));
    actionSaveAs_ = item(fileMenu_, "actionSaveAs", Command::SaveAs, CommandIcon::SaveAs,
                         standardKeys(QKeySequence::SaveAs));
    pictureSeparator_ = separator(fileMenu_, "pictureSeparator");
    actionOpenPicture_ = item(fileMenu_, "actionOpenPicture", Command::OpenPicture,
                              CommandIcon::OpenPicture, {QKeySequence(kOpenPictureKeys)});
    actionHide_ =
        item(fileMenu_, "actionHide", Command::Hide, CommandIcon::Hide, {QKeySequence(kHideKeys)});
    actionHideAs_ = item(fileMenu_, "actionHideAs", Command::HideAs, CommandIcon::HideAs,
                         {QKeySequence(kHideAsKeys)});
    quitSeparator_ = separator(fileMenu_, "quitSeparator");
    actionQuit_ = item(fileMenu_, "actionQuit", Command::Quit, CommandIcon::Exit,
                       standardKeys(QKeySequence::Quit));

    toolsMenu_ = menu(WindowTexts::Menu::Tools, "toolsMenu");
    actionFont_ =
        item(toolsMenu_, "actionFont", Command::Font, CommandIcon::Font, {QKeySequence(kFontKeys)});
    estimateSeparator_ = separator(toolsMenu_, "estimateSeparator");
    actionEstimate_ = item(toolsMenu_, "actionEstimate", Command::Estimate, CommandIcon::Estimate,
                           {QKeySequence(kEstimateKeys)});

    helpMenu_ = menu(WindowTexts::Menu::Help, "helpMenu");
    actionManual_ = item(helpMenu_, "actionManual", Command::Manual, CommandIcon::Manual,
                         standardKeys(QKeySequence::HelpContents));
    aboutSeparator_ = separator(helpMenu_, "aboutSeparator");
    actionAbout_ = item(helpMenu_, "actionAbout", Command::About, CommandIcon::About);
}

void MainWindow::createToolBar() {
    toolBar_ = new QFrame(this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    toolBar_->setLineWidth(1);
    toolBar_->setFixedHeight(29);
    // The button takes its picture, its enabled state and its clicks from the action; its tool
    // tip is its own, without the menu caption's "...", and names the command's key as the
    // menu shows it.
    using WindowTexts::Command;
    // The actions must exist already. Places are set by hand, with no layout: a button is 23 wide,
    // so neighbours 24 apart (4, 28, 52) leave one pixel between them, while the step from 52 to
    // 88 leaves a gap of 13 between groups.
    auto button = [this](QAction* action, const char* name, int left, Command command) {
        const QString hint = WindowTexts::buttonHint(command);
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        // Giving arg both texts fills the two places in one pass, so a percent sign in the hint is
        // not taken for a place. With the key Ctrl+O the tip is the hint followed by (Ctrl+O).
        action->setToolTip(keys.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, keys));
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(action);
        b->setAccessibleName(hint);
        b->setAutoRaise(true);
        // A click on a button must not take the keyboard from the text area.
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(left, 4, 23, 22);
        b->setIconSize(QSize(16, 16));
        return b;
    };
    newButton_ = button(actionNew_, "newButton", 4, Command::New);
    openButton_ = button(actionOpen_, "openButton", 28, Command::Open);
    saveButton_ = button(actionSave_, "saveButton", 52, Command::Save);
    openPictureButton_ = button(actionOpenPicture_, "openPictureButton", 88, Command::OpenPicture);
    hideButton_ = button(actionHide_, "hideButton", 112, Command::Hide);
    estimateButton_ = button(actionEstimate_, "estimateButton", 136, Command::Estimate);
    fontButton_ = button(actionFont_, "fontButton", 171, Command::Font);
    quitButton_ = button(actionQuit_, "quitButton", 207, Command::Quit);

    slogan_ = new QLabel(WindowTexts::slogan(), toolBar_);
    slogan_->setObjectName(QStringLiteral("slogan"));
    QFont bold = windowFont();
    bold.setBold(true);
    slogan_->setFont(bold);
    slogan_->move(345, 8);
    slogan_->adjustSize();
}

void MainWindow::createTextArea() {
    textArea_ = new TextArea(this);
    textArea_->setObjectName(QStringLiteral("textArea"));
    textArea_->setAccessibleName(WindowTexts::textAreaName());
    textArea_->setFont(defaultTextFont());
    setFontColor(kWindowTextColorNumber);
}

QObject* MainWindow::control(const char* name) const {
    return findChild<QObject*>(QLatin1String(name));
}

// Takes actions and widgets alike. Disabling an action also greys its menu item and its tool
// button, as both follow the action's state. A name that finds nothing is passed over in silence.
void MainWindow::setControlEnabled(const char* name, bool enabled) {
    QObject* c = control(name);
    if (auto* a = qobject_cast<QAction*>(c))
        a->setEnabled(enabled);
    else if (auto* w = qobject_cast<QWidget*>(c))
        w->setEnabled(enabled);
}

// hide_ goes from Idle to Writing to Reporting and back to Idle: hideText locks just before it
// writes, recordWritten moves on when the record is written, and unlocking returns to Idle whether
// the hide worked or failed.
void MainWindow::lockForHiding(bool on) {
    for (const char* name : kHidingLock)
        setControlEnabled(name, !on);
    hide_ = on ? HideState::Writing : HideState::Idle;
}

// Emits hideWritten at most once for each lock, since the state has left Writing by the time the
// signal goes out; a slot that leads back here finds nothing to do.
void MainWindow::recordWritten() {
    if (hide_ != HideState::Writing)
        return;
    hide_ = HideState::Reporting;
    emit hideWritten();
}

void MainWindow::lockForExtraction(bool on) {
    for (const char* name : kExtractionLock)
        setControlEnabled(name, !on);
}

bool MainWindow::controlEnabled(const char* name) const {
    QObject* c = control(name);
    if (auto* a = qobject_cast<QAction*>(c))
        return a->isEnabled();
    if (auto* w = qobject_cast<QWidget*>(c))
        return w->isEnabled();
    return false;
}

void MainWindow::updateCaption() {
    setWindowTitle(
        WindowTexts::caption(textFileName_.isEmpty() ? QString() : shownFileName(textFileName_)));
}

// An empty name means a text that belongs to no file: the caption shows none and Save asks for
// one.
void MainWindow::setTextFileName(const QString& fileName) {
    textFileName_ = fileName;
    updateCaption();
}

// The key belongs to the picture, so both are set together and dropPicture clears both. An empty
// name means no current picture, which sends the Hide command to hideInPictureAs.
void MainWindow::setCurrentPicture(const QString& fileName, QByteArrayView key) {
    pictureFileName_ = fileName;
    pictureKey_ = SecretBytes(key);
}

void MainWindow::dropPicture() {
    pictureFileName_.clear();
    pictureKey_.clear();
}

// Before the first show there is no real frame to measure, so the wanted size stands in. After it
// the measured size counts, even while the window is hidden.
QSize MainWindow::outerSize() const {
    if (!isVisible() && !shownOnce_)
        return wantedOuter_;
    return frameOf(this).size();
}

void MainWindow::setOuterSize(int width, int height) {
    // Never larger than the screen's free area: a window of the size a settings file may
    // hold (up to 2^31 - 1 pixels a side) would need gigabytes for its pixels.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s != nullptr) {
        const QSize area = s->availableGeometry().size();
        width = std::min(width, area.width());
        height = std::min(height, area.height());
    }
    wantedOuter_ = QSize(width, height);
    applyOuterSize();
}

// resize sets the size without the frame, so the frame's share is taken off first: a wanted 544 x
// 375 with a frame adding 2 and 30 gives 542 x 345.
void MainWindow::applyOuterSize() {
    const QSize frame = frameOf(this).size() - geometry().size();
    resize(wantedOuter_ - frame);
}

void MainWindow::centerOnScreen() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s == nullptr)
        return;
    // The whole screen, not its free area, is the measure: 544 x 375 on 1920 x 1080 is placed at
    // 688, 352. The max keeps the top left corner on the screen when the window is larger than it.
    const QRect area = s->geometry();
    const QSize outer = frameOf(this).size();
    moveFrameTo(this, QPoint(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                             area.top() + std::max(0, (area.height() - outer.height()) / 2)));
}

// Size and place are set only at the first show; a later one keeps what the user made of them. The
// first try uses the frame as far as it is known, the second runs when whenFramed calls back.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    applyOuterSize();
    centerOnScreen();
    // Once the window manager's frame is known, make the outer size the wanted one again and
    // centre with it.
    whenFramed(this, [this] {
        if (frameOf(this).size() != wantedOuter_) {
            applyOuterSize();
            centerOnScreen();
        }
    });
}

void MainWindow::connectCommands() {
    // Each command runs inside runHandler, so a CommandFailure thrown anywhere below reaches it
    // before the toolkit's signal code.
    auto on = [this](QAction* action, void (MainWindow::*command)()) {
        connect(action, &QAction::triggered, this,
                [this, command] { runHandler([&] { (this->*command)(); }); });
    };
    on(actionNew_, &MainWindow::newText);
    on(actionOpen_, &MainWindow::openText);
    on(actionSave_, &MainWindow::saveText);
    on(actionSaveAs_, &MainWindow::saveTextAs);
    on(actionOpenPicture_, &MainWindow::openPicture);
    on(actionHide_, &MainWindow::hideInPicture);
    on(actionHideAs_, &MainWindow::hideInPictureAs);
    on(actionQuit_, &MainWindow::quit);
    on(actionFont_, &MainWindow::chooseFont);
    on(actionEstimate_, &MainWindow::showEstimate);
    on(actionManual_, &MainWindow::showManual);
    on(actionAbout_, &MainWindow::showAbout);
}

// ---- commands ----

bool MainWindow::confirmSaveChanges() {
    // True means the text may be replaced: nothing to save, saved now, or given up by the user.
    // False stops the caller. A save that fails returns neither: it throws CommandFailure, which
    // ends the calling command as well.
    if (!document_.modified())
        return true;
    switch (::message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNoCancel,
                      WindowTexts::saveChangesQuestion())) {
    case MsgResult::Yes:
        // Yes followed by a cancelled file dialog is false too, so the unsaved text stays.
        return trySave();
    case MsgResult::No:
        return true;
    default:
        return false;
    }
}

void MainWindow::newText() {
    // While an extraction reads, the text area holds no text of the user's to ask about.
    if (extractionStop_.requested() && !confirmSaveChanges())
        return;
    document_.clear();
    setTextFileName(QString());
    dropPicture();
    sealing_ = false;
    // A load or an extraction pumps events while it reads, so this command can run in the middle
    // of one. After the request LineFeed::pump returns false, which tells the reader to stop.
    extractionStop_.request();
}

bool MainWindow::chosenFileExists(const QString& path) {
    if (isRegularFile(path))
        return true;
    // Told by its name alone: opening a FIFO would wait for a writer.
    const QString reason = notRegularReason(path);
    ::message(Sound::Warning, MsgKind::Error, MsgButtons::Ok,
              reason.isEmpty() ? WindowTexts::chosenFileMissing()
                               : WindowTexts::chosenFileUnopenable(shownFileName(path), reason));
    return false;
}

void MainWindow::openText() {
    if (!confirmSaveChanges())
        return;
    if (!openTextDialog_.execute())
        return;
    loadText(openTextDialog_.fileName());
}

void MainWindow::loadText(const QString& path) {
    if (!chosenFileExists(path))
        return;
    QString error;
    // A file that cannot be opened, or is too large for any text, leaves the text as it was.
    const int fd = openTextFile(path, &error);
    if (fd < 0)
        throw CommandFailure(error);
    // Not typed into while it fills: what comes in is the file's text, byte for byte.
    textArea_->setReadOnly(true);
    const TextLoad load = loadTextInto(*this, fd, path, extractionStop_, &error);
    textArea_->setReadOnly(false);
    ::close(fd);
    // Whoever requested the stop owns the state now: setting the path here would tie the file's
    // name to an emptied text, and the next Save would write that over the file.
    if (load.result == TextLoad::Stopped)
        return; // "Создать" or closing has taken over the text area
    if (load.result == TextLoad::Failed) {
        // Part of the file may already be in the text area. Without a file name Save asks for one,
        // and does not write the part over the whole file.
        document_.setModified(false);
        setTextFileName(QString());
        throw CommandFailure(error);
    }
    // A file made of a, a break and b has no break at its end. The one left after b is taken off,
    // since writeText saves the ending that endsWithBreak reports.
    if (!load.endsWithBreak)
        document_.removeFinalBreak();
    document_.setModified(false);
    setTextFileName(path);
    dropPicture();
    sealing_ = false;
    saveTextDialog_.setFileName(textFileName_);
}

// Reports failure by throwing, so the callers' next lines, which clear the modified mark and take
// the new name, run only after a save that worked.
void MainWindow::writeText(const QString& path) {
    const TextContent text{document_.lines(), document_.endsWithBreak()};
    QString error;
    if (!saveTextFile(path, text, &error))
        throw CommandFailure(error);
}

bool MainWindow::trySave() {
    if (textFileName_.isEmpty())
        return trySaveAs();
    writeText(textFileName_);
    document_.setModified(false);
    return true;
}

bool MainWindow::trySaveAs() {
    if (!saveTextDialog_.execute())
        return false;
    const QString path = saveTextDialog_.fileName();
    if (fileExists(path) &&
        ::message(Sound::Question, MsgKind::Warning, MsgButtons::YesNo,
                  WindowTexts::replaceFileQuestion(shownFileName(path))) != MsgResult::Yes)
        return false;
    writeText(path);
    document_.setModified(false);
    // The name becomes the text's own only after the write, so a refusal or a failure keeps the
    // old one.
    setTextFileName(path);
    return true;
}

void MainWindow::saveText() {
    trySave();
}

void MainWindow::saveTextAs() {
    trySaveAs();
}

// Measures the text once; lines and count travel together from here, because hideText refuses a
// count that does not match its lines. For an empty text nothing is returned, and hasTextToHide
// has told the user.
std::optional<MeasuredDocument> MainWindow::textToHide() {
    MeasuredDocument text = measureDocument(document_);
    if (!hasTextToHide(*this, text.counts.total))
        return std::nullopt;
    return text;
}

void MainWindow::hideInPictureAs() {
    const std::optional<MeasuredDocument> text = textToHide();
    if (!text)
        return;
    savePictureDialog_.setFileName(pictureFileName_);
    if (!savePictureDialog_.execute())
        return;
    const QString picture = savePictureDialog_.fileName();
    if (!chosenFileExists(picture))
        return;
    // A text that came sealed goes back sealed unless the user says otherwise, twice.
    const std::optional<SecretBytes> password = hidePasswordDialog_->ask(sealing_);
    if (!password)
        return;
    if (sealing_ && !hidePasswordDialog_->sealChosen() &&
        ::message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                  WindowTexts::hideUnsealedQuestion()) != MsgResult::Yes)
        return;
    // Everything above can still be cancelled without touching the current picture. From here the
    // new choice stands, even if the user then declines a question of hideText.
    setCurrentPicture(picture, keyOfPassword(password->view()).view());
    sealing_ = hidePasswordDialog_->sealChosen();
    hideIntoCurrentPicture(*text);
}

// Uses the current picture, its key and sealing_ as they stand. A picture too small is forgotten,
// so the next Hide asks for another; other failures keep it. CopyWanted leads to hideIntoCopy,
// which comes back here with the copy; a further round needs a fresh answer from the user, so the
// two do not loop by themselves.
void MainWindow::hideIntoCurrentPicture(const MeasuredDocument& text) {
    switch (hideText(*this, pictureFileName_, pictureKey_.view(), text.lines, text.counts.total,
                     sealing_)) {
    case HideResult::PictureTooSmall:
        dropPicture();
        break;
    case HideResult::CopyWanted:
        hideIntoCopy(text);
        break;
    default:
        break;
    }
}

void MainWindow::hideIntoCopy(const MeasuredDocument& text) {
    const QString cover = pictureFileName_;
    const QFileInfo info(cover);
    // For /a/photo.old.jpg this suggests /a/photo.old.bmp: only the last ending is replaced. For a
    // cover named /a/p.bmp it suggests the cover itself, which the loop below refuses.
    savePictureDialog_.setFileName(info.path() + QLatin1Char('/') + info.completeBaseName() +
                                   QStringLiteral(".bmp"));
    QString copy;
    // Asks until the copy is another file than the cover or the user gives up. Writing over the
    // cover would destroy the picture the copy is made from; sameFile is asked as well because two
    // names can lead to one file.
    for (;;) {
        if (!savePictureDialog_.execute())
            return;
        copy = savePictureDialog_.fileName();
        if (copy != cover && !sameFile(copy, cover))
            break;
        ::message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok,
                  WindowTexts::copyIsCover(shownFileName(cover)));
    }
    if (fileExists(copy) &&
        ::message(Sound::Question, MsgKind::Warning, MsgButtons::YesNo,
                  WindowTexts::replaceFileQuestion(shownFileName(copy))) != MsgResult::Yes)
        return;
    // The picture is converted in memory before the copy is written, so a cover that cannot be
    // read leaves an existing file of the chosen name as it was.
    const ConvertedPicture bmp = convertToBmp(cover);
    if (bmp.error != PictureError::None) {
        ::message(Sound::Warning, MsgKind::Error, MsgButtons::Ok,
                  WindowTexts::cannotReadPicture(shownFileName(cover), bmp.detail));
        return;
    }
    QString error;
    if (!writeWholeFile(copy, bmp.bmp, &error)) {
        ::message(Sound::Warning, MsgKind::Error, MsgButtons::Ok,
                  WindowTexts::cannotWriteCopy(shownFileName(copy), error));
        return;
    }
    // From here the copy is the picture the window hides into and reads from.
    pictureFileName_ = copy;
    // The key and sealing_ are kept, so the password is not asked again.
    hideIntoCurrentPicture(text);
}

void MainWindow::hideInPicture() {
    if (pictureFileName_.isEmpty()) {
        hideInPictureAs();
        return;
    }
    const std::optional<MeasuredDocument> text = textToHide();
    if (!text)
        return;
    if (::message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                  WindowTexts::hideIntoQuestion(shownFileName(pictureFileName_))) !=
        MsgResult::Yes) {
        // No means another picture, not the end of the command; hideInPictureAs then measures the
        // text again for itself.
        hideInPictureAs();
        return;
    }
    if (!chosenFileExists(pictureFileName_))
        return;
    hideIntoCurrentPicture(*text);
}

void MainWindow::openPicture() {
    if (!confirmSaveChanges())
        return;
    if (!openPictureDialog_.execute())
        return;
    extractFromPicture(openPictureDialog_.fileName());
}

void MainWindow::extractFromPicture(const QString& picture) {
    if (!chosenFileExists(picture))
        return;
    playSound(Sound::Beep);
    const std::optional<SecretBytes> password = extractPasswordDialog_->ask();
    if (!password)
        return;
    // Set before the reading, which takes name and key from these fields. A reading that fails
    // drops both, and the picture that was current before does not come back.
    setCurrentPicture(picture, keyOfPassword(password->view()).view());
    // "Шифровать" then writes the text back as it came: sealed if it was. A reading that
    // fails leaves the text, and what is known of it, as they were.
    bool cameSealed = false;
    if (extractText(*this, pictureFileName_, pictureKey_.view(), extractionStop_, &cameSealed)) {
        sealing_ = cameSealed;
        document_.setModified(false);
        // The text now comes from a picture; with the old file name kept, Save would write it over
        // the former text file.
        setTextFileName(QString());
        savePictureDialog_.setFileName(pictureFileName_);
    } else {
        dropPicture();
    }
}

bool MainWindow::takesGivenFile(const QString& path) const {
    // A modal window holds the main window against clicks, but the toolkit still hands it
    // drops: opening then would start a command inside another, or ask a question twice.
    if (QApplication::activeModalWidget() != nullptr)
        return false;
    // The action's state decides, so a lock that disables an Open command holds for dropped files
    // too.
    return isPictureFile(path) ? actionOpenPicture_->isEnabled() : actionOpen_->isEnabled();
}

void MainWindow::openGivenFile(const QString& path) {
    // Asked again although a drop was tested already: the opening runs later from the event loop,
    // and a lock or a modal window may have come in between.
    if (!takesGivenFile(path))
        return;
    const bool picture = isPictureFile(path);
    if (!confirmSaveChanges())
        return;
    // Its dialog opens with it next time, as after a choice made in it.
    if (picture) {
        openPictureDialog_.setFileName(path);
        extractFromPicture(path);
    } else {
        openTextDialog_.setFileName(path);
        loadText(path);
    }
}

// Serves enter, move and drop alike. Only a copy is accepted, and it is set explicitly, because
// after a move the source may delete its file. False leaves the event for the caller to ignore.
bool MainWindow::takeFileDrag(QDropEvent* event) {
    const std::optional<QString> file = droppedFile(event->mimeData());
    if (!file || !takesGivenFile(*file))
        return false;
    if (!(event->possibleActions() & Qt::CopyAction))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!takeFileDrag(event))
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!takeFileDrag(event))
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (!takeFileDrag(event)) {
        event->ignore();
        return;
    }
    // The file opens once the drop is over: a modal window inside it would hold up the file
    // manager the file comes from.
    const QString file = *droppedFile(event->mimeData());
    // The name is captured by value, as the event is gone by the time the call runs. Tied to this
    // window, the timer does nothing if the window is destroyed first.
    QTimer::singleShot(0, this, [this, file] { runHandler([&] { openGivenFile(file); }); });
}

// Catches file drags meant for the viewport. True keeps the event from the text area, which could
// otherwise take the file's name as text; this holds for refused files as well. Drags without a
// local file and other kinds of event go on as usual.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != textArea_->viewport())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!droppedFile(drop->mimeData()))
            return false; // text, which the text area takes
        if (event->type() == QEvent::Drop)
            dropEvent(drop);
        else if (!takeFileDrag(drop))
            event->ignore();
        return true;
    }
    default:
        return false;
    }
}

void MainWindow::chooseFont() {
    fontDialog_->setChoice(textArea_->font(), fontColor_);
    if (!fontDialog_->execute())
        return;
    const QFont chosen = fontDialog_->chosenFont();
    // The name is stored as Windows-1251 text; one it cannot hold would be stored shortened.
    if (!isWin1251(chosen.family()))
        throw CommandFailure(WindowTexts::fontNameNotWin1251(chosen.family()));
    // Nothing is set before this point, so a refused font leaves colour, name, size and style all
    // as they were.
    setFontColor(fontDialog_->chosenColor());
    setFontName(chosen.family());
    setFontSize(chosen.pointSize());
    setFontStyle(chosen.bold(), chosen.italic(), chosen.underline(), chosen.strikeOut());
}

void MainWindow::showEstimate() {
    estimateWindow_->setCounts(measureDocument(document_).counts);
    estimateWindow_->exec();
}

// Not modal: the manual stays open beside the work it explains.
void MainWindow::showManual() {
    if (helpWindow_ == nullptr)
        helpWindow_ = new HelpWindow(installedManualFolder(), this);
    // show changes nothing for a manual already open, so raise and activateWindow bring it
    // forward.
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}

void MainWindow::showAbout() {
    aboutWindow_->exec();
}

void MainWindow::quit() {
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Starts as false, so an acceptClosing that throws leaves the window open.
    bool closing = false;
    runHandler([&] { closing = startupClosing_.acceptClosing(); });
    if (closing) {
        dropPicture();
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- what hiding and extracting use of the window ----

void MainWindow::clearLines() {
    document_.clear();
}

void MainWindow::addLines(const QList<QByteArray>& lines) {
    document_.addLines(lines);
}

void MainWindow::resetModified() {
    document_.setModified(false);
}

void MainWindow::centerProgress() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize area = s ? s->geometry().size() : QSize(1024, 768);
    progressWindow_->move(area.width() / 2 - progressWindow_->width() / 2,
                          area.height() / 2 - progressWindow_->height() / 2);
}

void MainWindow::showProgress() {
    progressWindow_->show();
    progressWindow_->raise();
}

void MainWindow::setProgress(int percent) {
    progressWindow_->setProgress(percent);
}

void MainWindow::closeProgress() {
    progressWindow_->hide();
}

void MainWindow::pump() {
    pumpEvents();
}

MsgResult MainWindow::message(Sound sound, MsgKind kind, MsgButtons buttons, const QString& text) {
    // The leading :: is needed: the plain name would call this method again without end.
    return ::message(sound, kind, buttons, text);
}

void MainWindow::beep() {
    playSound(Sound::Beep);
}

// ---- what start-up and closing use of the window ----

QRect MainWindow::bounds() const {
    return QRect(pos(), outerSize());
}

void MainWindow::setLeft(int left) {
    move(left, pos().y());
}

void MainWindow::setTop(int top) {
    move(pos().x(), top);
}

// The other side comes from wantedOuter_, not from the window as it is, so a width and a height
// set one after the other before the first show both hold.
void MainWindow::setWidth(int width) {
    setOuterSize(width, wantedOuter_.height());
}

void MainWindow::setHeight(int height) {
    setOuterSize(wantedOuter_.width(), height);
}

TextFont MainWindow::textFont() const {
    const QFont f = textArea_->font();
    return TextFont{fontColor_, f.family(),    f.pointSize(), f.bold(),
                    f.italic(), f.underline(), f.strikeOut()};
}

// Keeps the number beside the resolved colour, since the palette holds only the colour. It is
// resolved against the window's own palette: the text area's has had its text colour replaced by
// earlier calls.
void MainWindow::setFontColor(int32_t colorNumber) {
    fontColor_ = colorNumber;
    QPalette pal = textArea_->palette();
    pal.setColor(QPalette::Text, resolveColorNumber(colorNumber, palette()));
    textArea_->setPalette(pal);
}

// Like the two setters below, it takes the font in use, changes its own part and sets it back, so
// the other parts stay.
void MainWindow::setFontName(const QString& name) {
    QFont f = textArea_->font();
    f.setFamilies(textFaces(name));
    textArea_->setFont(f);
}

void MainWindow::setFontSize(int points) {
    QFont f = textArea_->font();
    // pointSize gives -1 for a font sized in pixels; such a value, or 0, leaves the size as it is.
    if (points > 0)
        f.setPointSize(points);
    textArea_->setFont(f);
}

void MainWindow::setFontStyle(bool bold, bool italic, bool underline, bool strikeOut) {
    QFont f = textArea_->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    textArea_->setFont(f);
}
