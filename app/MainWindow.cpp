#include "app/MainWindow.h"

#include "app/CipherFlow.h"
#include "app/ColorNumber.h"
#include "app/FontDialog.h"
#include "app/GivenFile.h"
#include "app/MeasureDocument.h"
#include "app/Pictures.h"
#include "app/StartupClosing.h"
#include "app/TextArea.h"
#include "app/TextLoad.h"
#include "common/ErrorReport.h"
#include "common/FileName.h"
#include "common/MessageBox.h"
#include "common/Password.h"
#include "common/Pump.h"
#include "common/TextFile.h"
#include "common/Win1251.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/FormKit.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/HidePasswordDialog.h"
#include "dialogs/ProgressWindow.h"
#include "codec/texts/Texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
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

MainWindow* mainWindow = nullptr;

// Each lists a command once, where it first came in the order of the toolbar buttons and then
// the menu items.
const char* const kHidingLock[8] = {"actionNew",        "actionOpen",     "actionSave",
                                    "actionOpenCipher", "actionEncrypt",  "actionQuit",
                                    "actionSaveAs",     "actionEncryptAs"};
const char* const kExtractionLock[7] = {"actionOpen",     "actionSave",     "actionOpenCipher",
                                        "actionEncrypt",  "actionEstimate", "actionSaveAs",
                                        "actionEncryptAs"};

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
    const QStringList lines = {
        QString(),
        QStringLiteral("Здравствуйте!"),
        QStringLiteral("   В Ваших руках мощнейшая программа для тайной переписки и передачи"),
        QStringLiteral("секретных данных. Кому придет в голову искать текстовую информацию"),
        QStringLiteral("в файле точечного рисунка. Да даже если и придет, могу Вас заверить,"),
        QStringLiteral("что они врят ли там что-то найдут. Мало того, что запись ведется побитово"),
        QStringLiteral("в компоненты цвета картинки, ведь она еще и шифруется шифром, ключом"),
        QStringLiteral("к которому служит введенный Вами пароль. Если текст небольшой,"),
        QStringLiteral("то внешний вид картинки вообще никак не изменится."),
        QStringLiteral("   Начните работу с нажатия кнопки [Создать] или [Открыть], что бы"),
        QStringLiteral("получить текст для шифрования."),
        QStringLiteral("Удачной работы! Ваш Зорвел."),
    };
    QList<QByteArray> result;
    for (const QString& l : lines)
        result.append(toWin1251(l));
    return result;
}

void createProgramWindows() {
    mainWindow = new MainWindow;
    hidePasswordDialog = new HidePasswordDialog(mainWindow);
    extractPasswordDialog = new ExtractPasswordDialog(mainWindow);
    progressWindow = new ProgressWindow(mainWindow);
    aboutWindow = new AboutWindow(mainWindow);
    estimateWindow = new EstimateWindow(mainWindow);
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), openTextDialog(FileDialog::OpenText, this),
      saveTextDialog(FileDialog::SaveText, this), openPictureDialog(FileDialog::OpenPicture, this),
      savePictureDialog(FileDialog::SavePicture, this), fontDialog(nullptr), document_(nullptr),
      startupClosing_(*this), fontColor_(kWindowTextColorNumber) {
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
    toolBar->setParent(central);
    textArea->setParent(central);
    layout->addWidget(toolBar);
    layout->addWidget(textArea, 1);
    setCentralWidget(central);

    document_ = Document(textArea);
    document_.setLines(welcomeText(), true);

    fontDialog = new FontDialog(this);
    fontDialog->setObjectName(QStringLiteral("FontDialog"));
    connectCommands();

    updateCaption();
    wantedOuter_ = QSize(544, 375);
    resize(wantedOuter_);
    textArea->setFocus();
    // A file dragged from a file manager is taken anywhere on the window, over the text area
    // too, which takes dragged text itself.
    setAcceptDrops(true);
    textArea->viewport()->installEventFilter(this);

    startupClosing_.startUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::createMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto item = [](QMenu* menu, const char* name, const QString& caption, Picture pic,
                   const QList<QKeySequence>& keys = {}) {
        QAction* a = menu->addAction(pictureIcon(pic), caption);
        a->setObjectName(QLatin1String(name));
        a->setIconVisibleInMenu(true);
        a->setShortcuts(keys);
        return a;
    };
    // The commands with a standard key take the desktop's; the others take keys that the
    // text area leaves alone (it keeps Ctrl+A, C, V, X, Z, Y, K and the moves).
    fileMenu = bar->addMenu(QStringLiteral("&Файл"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    actionNew = item(fileMenu, "actionNew", QStringLiteral("&Создать"), Picture::New,
                     standardKeys(QKeySequence::New));
    actionOpen = item(fileMenu, "actionOpen", QStringLiteral("&Открыть"), Picture::Open,
                      standardKeys(QKeySequence::Open));
    actionSave = item(fileMenu, "actionSave", QStringLiteral("Со&хранить"), Picture::Save,
                      standardKeys(QKeySequence::Save));
    actionSaveAs = item(fileMenu, "actionSaveAs", QStringLiteral("Сохранить &как..."),
                        Picture::SaveAs, standardKeys(QKeySequence::SaveAs));
    cipherSeparator = separator(fileMenu, "cipherSeparator");
    actionOpenCipher = item(fileMenu, "actionOpenCipher", QStringLiteral("Открыть ш&ифр"),
                            Picture::OpenCipher, {QKeySequence(kOpenCipherKeys)});
    actionEncrypt = item(fileMenu, "actionEncrypt", QStringLiteral("&Шифровать"), Picture::Encrypt,
                         {QKeySequence(kEncryptKeys)});
    actionEncryptAs = item(fileMenu, "actionEncryptAs", QStringLiteral("Шифровать к&ак..."),
                           Picture::EncryptAs, {QKeySequence(kEncryptAsKeys)});
    quitSeparator = separator(fileMenu, "quitSeparator");
    actionQuit = item(fileMenu, "actionQuit", QStringLiteral("В&ыход"), Picture::Exit,
                      standardKeys(QKeySequence::Quit));

    toolsMenu = bar->addMenu(QStringLiteral("С&ервис"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    actionFont = item(toolsMenu, "actionFont", QStringLiteral("&Шрифт..."), Picture::Font,
                      {QKeySequence(kFontKeys)});
    estimateSeparator = separator(toolsMenu, "estimateSeparator");
    actionEstimate = item(toolsMenu, "actionEstimate", QStringLiteral("&Оценка..."),
                          Picture::Estimate, {QKeySequence(kEstimateKeys)});

    helpMenu = bar->addMenu(QStringLiteral("&Справка"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    actionManual = item(helpMenu, "actionManual", QStringLiteral("&Руководство"), Picture::Manual,
                        standardKeys(QKeySequence::HelpContents));
    aboutSeparator = separator(helpMenu, "aboutSeparator");
    actionAbout = item(helpMenu, "actionAbout", QStringLiteral("&О программе..."), Picture::About);
}

void MainWindow::createToolBar() {
    toolBar = new QFrame(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    toolBar->setLineWidth(1);
    toolBar->setFixedHeight(29);
    // The button takes its picture, its enabled state and its clicks from the action; its tool
    // tip is its own, without the menu caption's "...", and names the command's key as the
    // menu shows it.
    auto button = [this](QAction* action, const char* name, int left, const QString& hint) {
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        action->setToolTip(keys.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, keys));
        auto* b = new QToolButton(toolBar);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(action);
        b->setAccessibleName(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(left, 4, 23, 22);
        b->setIconSize(QSize(16, 16));
        return b;
    };
    newButton = button(actionNew, "newButton", 4, QStringLiteral("Создать"));
    openButton = button(actionOpen, "openButton", 28, QStringLiteral("Открыть"));
    saveButton = button(actionSave, "saveButton", 52, QStringLiteral("Сохранить"));
    openCipherButton =
        button(actionOpenCipher, "openCipherButton", 88, QStringLiteral("Открыть шифр"));
    encryptButton = button(actionEncrypt, "encryptButton", 112, QStringLiteral("Шифровать"));
    estimateButton = button(actionEstimate, "estimateButton", 136, QStringLiteral("Оценка"));
    fontButton = button(actionFont, "fontButton", 171, QStringLiteral("Шрифт"));
    quitButton = button(actionQuit, "quitButton", 207, QStringLiteral("Выход"));

    slogan = new QLabel(QStringLiteral("Спрячь свой текст в картинку !"), toolBar);
    slogan->setObjectName(QStringLiteral("slogan"));
    QFont bold = windowFont();
    bold.setBold(true);
    slogan->setFont(bold);
    slogan->move(345, 8);
    slogan->adjustSize();
}

void MainWindow::createTextArea() {
    textArea = new TextArea(this);
    textArea->setObjectName(QStringLiteral("textArea"));
    textArea->setAccessibleName(QStringLiteral("Текст"));
    textArea->setFont(defaultTextFont());
    setFontColor(kWindowTextColorNumber);
}

QObject* MainWindow::control(const char* name) const {
    return findChild<QObject*>(QLatin1String(name));
}

void MainWindow::setControlEnabled(const char* name, bool enabled) {
    QObject* c = control(name);
    if (auto* a = qobject_cast<QAction*>(c))
        a->setEnabled(enabled);
    else if (auto* w = qobject_cast<QWidget*>(c))
        w->setEnabled(enabled);
}

void MainWindow::lockForHiding(bool on) {
    for (const char* name : kHidingLock)
        setControlEnabled(name, !on);
    hideRunning_ = on;
    if (on)
        hideWriting_ = true;
    else
        finishHideWriting();
}

void MainWindow::finishHideWriting() {
    if (!hideWriting_)
        return;
    hideWriting_ = false;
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
    setWindowTitle(textFileName_.isEmpty()
                       ? QStringLiteral("Зорвел: безымянный")
                       : QStringLiteral("Зорвел: ") + shownFileName(textFileName_));
}

void MainWindow::setTextFileName(const QString& fileName) {
    textFileName_ = fileName;
    updateCaption();
}

void MainWindow::setCurrentPicture(const QString& fileName, QByteArrayView key) {
    pictureFileName_ = fileName;
    pictureKey_ = SecretBytes(key);
}

void MainWindow::dropPicture() {
    pictureFileName_.clear();
    pictureKey_.clear();
}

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

void MainWindow::applyOuterSize() {
    const QSize frame = frameOf(this).size() - geometry().size();
    resize(wantedOuter_ - frame);
}

void MainWindow::centerOnScreen() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s == nullptr)
        return;
    const QRect area = s->geometry();
    const QSize outer = frameOf(this).size();
    moveFrameTo(this, QPoint(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                             area.top() + std::max(0, (area.height() - outer.height()) / 2)));
}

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
    auto on = [this](QAction* action, void (MainWindow::*command)()) {
        connect(action, &QAction::triggered, this,
                [this, command] { runHandler([&] { (this->*command)(); }); });
    };
    on(actionNew, &MainWindow::newText);
    on(actionOpen, &MainWindow::openText);
    on(actionSave, &MainWindow::saveText);
    on(actionSaveAs, &MainWindow::saveTextAs);
    on(actionOpenCipher, &MainWindow::openCipher);
    on(actionEncrypt, &MainWindow::encrypt);
    on(actionEncryptAs, &MainWindow::encryptAs);
    on(actionQuit, &MainWindow::quit);
    on(actionFont, &MainWindow::chooseFont);
    on(actionEstimate, &MainWindow::showEstimate);
    on(actionManual, &MainWindow::showManual);
    on(actionAbout, &MainWindow::showAbout);
}

// ---- commands ----

bool MainWindow::confirmSaveChanges() {
    if (!document_.modified())
        return true;
    switch (::message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNoCancel,
                      QStringLiteral("В текст были внесены изменения. Сохранить его?"))) {
    case MsgResult::Yes:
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
    extractionStop_.request();
}

bool MainWindow::chosenFileExists(const QString& path) {
    if (isRegularFile(path))
        return true;
    // Told by its name alone: opening a FIFO would wait for a writer.
    const QString reason = notRegularReason(path);
    ::message(Sound::Warning, MsgKind::Error, MsgButtons::Ok,
              reason.isEmpty() ? QStringLiteral("Выбранный файл не найден.")
                               : QStringLiteral("Выбранный файл \"%1\" нельзя открыть: %2.")
                                     .arg(shownFileName(path), reason));
    return false;
}

void MainWindow::openText() {
    if (!confirmSaveChanges())
        return;
    if (!openTextDialog.execute())
        return;
    loadText(openTextDialog.fileName());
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
    textArea->setReadOnly(true);
    const TextLoad load = loadTextInto(*this, fd, path, extractionStop_, &error);
    textArea->setReadOnly(false);
    ::close(fd);
    if (load.result == TextLoad::Stopped)
        return; // "Создать" or closing has taken over the text area
    if (load.result == TextLoad::Failed) {
        document_.setModified(false);
        setTextFileName(QString());
        throw CommandFailure(error);
    }
    if (!load.endsWithBreak)
        document_.removeFinalBreak();
    document_.setModified(false);
    setTextFileName(path);
    dropPicture();
    sealing_ = false;
    saveTextDialog.setFileName(textFileName_);
}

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
    if (!saveTextDialog.execute())
        return false;
    const QString path = saveTextDialog.fileName();
    if (fileExists(path) &&
        ::message(
            Sound::Question, MsgKind::Warning, MsgButtons::YesNo,
            QStringLiteral("Файл \"%1\" уже существует. Заменить его?").arg(shownFileName(path))) !=
            MsgResult::Yes)
        return false;
    writeText(path);
    document_.setModified(false);
    setTextFileName(path);
    return true;
}

void MainWindow::saveText() {
    trySave();
}

void MainWindow::saveTextAs() {
    trySaveAs();
}

void MainWindow::encryptAs() {
    const MeasuredDocument text = measureDocument(document_);
    if (isEmptyText(text.counts.total)) {
        ::message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::emptyText());
        return;
    }
    savePictureDialog.setFileName(pictureFileName_);
    if (!savePictureDialog.execute())
        return;
    const QString picture = savePictureDialog.fileName();
    if (!chosenFileExists(picture))
        return;
    // A text that came sealed goes back sealed unless the user says otherwise, twice.
    const std::optional<SecretBytes> password = hidePasswordDialog->ask(sealing_);
    if (!password)
        return;
    if (sealing_ && !hidePasswordDialog->sealChosen() &&
        ::message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                  QStringLiteral("Этот текст был открыт запечатанным, а теперь будет записан без "
                                 "настоящего шифрования: по картинке тогда можно узнать и текст, "
                                 "и пароль. Записать его незапечатанным?")) != MsgResult::Yes)
        return;
    setCurrentPicture(picture, keyOfPassword(password->view()).view());
    sealing_ = hidePasswordDialog->sealChosen();
    hideIntoCurrentPicture(text);
}

void MainWindow::hideIntoCurrentPicture(const MeasuredDocument& text) {
    if (hideText(*this, pictureFileName_, pictureKey_.view(), text.lines, text.counts.total,
                 sealing_) == HideResult::PictureTooSmall)
        dropPicture();
}

void MainWindow::encrypt() {
    if (pictureFileName_.isEmpty()) {
        encryptAs();
        return;
    }
    const MeasuredDocument text = measureDocument(document_);
    if (isEmptyText(text.counts.total)) {
        ::message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::emptyText());
        return;
    }
    if (::message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                  QStringLiteral("Записать в \"%1\"?").arg(shownFileName(pictureFileName_))) !=
        MsgResult::Yes) {
        encryptAs();
        return;
    }
    if (!chosenFileExists(pictureFileName_))
        return;
    hideIntoCurrentPicture(text);
}

void MainWindow::openCipher() {
    if (!confirmSaveChanges())
        return;
    if (!openPictureDialog.execute())
        return;
    extractFromPicture(openPictureDialog.fileName());
}

void MainWindow::extractFromPicture(const QString& picture) {
    if (!chosenFileExists(picture))
        return;
    playSound(Sound::Beep);
    const std::optional<SecretBytes> password = extractPasswordDialog->ask();
    if (!password)
        return;
    setCurrentPicture(picture, keyOfPassword(password->view()).view());
    // "Шифровать" then writes the text back as it came: sealed if it was. A reading that
    // fails leaves the text, and what is known of it, as they were.
    bool cameSealed = false;
    if (extractText(*this, pictureFileName_, pictureKey_.view(), extractionStop_, &cameSealed)) {
        sealing_ = cameSealed;
        document_.setModified(false);
        setTextFileName(QString());
        savePictureDialog.setFileName(pictureFileName_);
    } else {
        dropPicture();
    }
}

bool MainWindow::takesGivenFile(const QString& path) const {
    // A modal window holds the main window against clicks, but the toolkit still hands it
    // drops: opening then would start a command inside another, or ask a question twice.
    if (QApplication::activeModalWidget() != nullptr)
        return false;
    return isPictureFile(path) ? actionOpenCipher->isEnabled() : actionOpen->isEnabled();
}

void MainWindow::openGivenFile(const QString& path) {
    if (!takesGivenFile(path))
        return;
    const bool picture = isPictureFile(path);
    if (!confirmSaveChanges())
        return;
    // Its dialog opens with it next time, as after a choice made in it.
    if (picture) {
        openPictureDialog.setFileName(path);
        extractFromPicture(path);
    } else {
        openTextDialog.setFileName(path);
        loadText(path);
    }
}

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
    QTimer::singleShot(0, this, [this, file] { runHandler([&] { openGivenFile(file); }); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != textArea->viewport())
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
    fontDialog->setChoice(textArea->font(), fontColor_);
    if (!fontDialog->execute())
        return;
    const QFont chosen = fontDialog->chosenFont();
    // The name is stored as Windows-1251 text; one it cannot hold would be stored shortened.
    if (!isWin1251(chosen.family()))
        throw CommandFailure(QStringLiteral("В имени шрифта \"%1\" есть символ, которого нет в "
                                            "кодировке Windows-1251: его нельзя сохранить. "
                                            "Выберите другой шрифт.")
                                 .arg(chosen.family()));
    setFontColor(fontDialog->chosenColor());
    setFontName(chosen.family());
    setFontSize(chosen.pointSize());
    setFontStyle(chosen.bold(), chosen.italic(), chosen.underline(), chosen.strikeOut());
}

void MainWindow::showEstimate() {
    estimateWindow->setCounts(measureDocument(document_).counts);
    estimateWindow->exec();
}

// Not modal: the manual stays open beside the work it explains.
void MainWindow::showManual() {
    if (helpWindow == nullptr)
        helpWindow = new HelpWindow(installedManualFolder(), this);
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}

void MainWindow::showAbout() {
    aboutWindow->exec();
}

void MainWindow::quit() {
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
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
    progressWindow->move(area.width() / 2 - progressWindow->width() / 2,
                         area.height() / 2 - progressWindow->height() / 2);
}

void MainWindow::showProgress() {
    progressWindow->show();
    progressWindow->raise();
}

void MainWindow::setProgress(int percent) {
    progressWindow->setProgress(percent);
}

void MainWindow::closeProgress() {
    progressWindow->hide();
}

void MainWindow::pump() {
    pumpEvents();
}

MsgResult MainWindow::message(Sound sound, MsgKind kind, MsgButtons buttons, const QString& text) {
    // While the lock is on, the hide asks nothing: a message is its failure, once the writing
    // is over.
    finishHideWriting();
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

void MainWindow::setWidth(int width) {
    setOuterSize(width, wantedOuter_.height());
}

void MainWindow::setHeight(int height) {
    setOuterSize(wantedOuter_.width(), height);
}

TextFont MainWindow::textFont() const {
    const QFont f = textArea->font();
    return TextFont{fontColor_, f.family(),    f.pointSize(), f.bold(),
                    f.italic(), f.underline(), f.strikeOut()};
}

void MainWindow::setFontColor(int32_t colorNumber) {
    fontColor_ = colorNumber;
    QPalette pal = textArea->palette();
    pal.setColor(QPalette::Text, resolveColorNumber(colorNumber, palette()));
    textArea->setPalette(pal);
}

void MainWindow::setFontName(const QString& name) {
    QFont f = textArea->font();
    f.setFamilies(textFaces(name));
    textArea->setFont(f);
}

void MainWindow::setFontSize(int points) {
    QFont f = textArea->font();
    if (points > 0)
        f.setPointSize(points);
    textArea->setFont(f);
}

void MainWindow::setFontStyle(bool bold, bool italic, bool underline, bool strikeOut) {
    QFont f = textArea->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    textArea->setFont(f);
}
