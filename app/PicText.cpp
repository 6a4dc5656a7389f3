/*
 * Builds the editor's main window and carries out its commands: a text is opened, edited and
 * saved, hidden in a picture or read back from one. Menu actions and tool buttons pass through
 * RunHandler to click methods, which work on the document in lines_ and on the names TextFileName
 * and PictureFileName. HideText and ExtractText are given the window itself, which offers them
 * locks, progress, messages and the lines. The lock tables refer to controls by object name, so
 * those names must agree with the ones set here. CreateProgramWindows has to run before any
 * command, because commands use the other forms.
 */
#include "app/PicText.h"

#include "app/FontDialog.h"
#include "app/MeasureText.h"
#include "app/Pictures.h"
#include "app/TextArea.h"
#include "codec/HideExtract.h"
#include "common/ErrorReport.h"
#include "common/FileName.h"
#include "common/MessageBox.h"
#include "common/Pump.h"
#include "common/State.h"
#include "common/Text8.h"
#include "common/TextFile.h"
#include "common/Texts.h"
#include "dialogs/Athor.h"
#include "dialogs/Calc.h"
#include "dialogs/FormKit.h"
#include "dialogs/PEnter.h"
#include "dialogs/Pass.h"
#include "dialogs/PicView.h"
#include "settings/ColorNumber.h"
#include "settings/Startup.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

// Still null while the constructor of TForm1 runs, FormCreate included, because the assignment
// follows the constructor's return.
TForm1* Form1 = nullptr;

// Object names of what is disabled during a hide. Both ways out, SpeedButton4 and N7, are among
// them; font, estimate and about stay enabled.
const char* const kHidingLock[14] = {"SpeedButton1", "SpeedButton2",
                                     "SpeedButton3", "SpeedButton6",
                                     "SpeedButton7", "SpeedButton4",
                                     "N2",           "N3",
                                     "N4",           "N5",
                                     "N10",          "N11",
                                     "N12",          "N7"};
// Unlike kHidingLock, this leaves N2 and N7 enabled together with their buttons, so a new text or
// the exit can be chosen during an extraction, and it takes in the estimate (SpeedButton8 and
// N17).
const char* const kExtractionLock[12] = {
    "SpeedButton2", "SpeedButton3", "SpeedButton6", "SpeedButton7", "SpeedButton8", "N3",
    "N4",           "N5",           "N10",          "N11",          "N12",          "N17"};

namespace {

QFont windowFont() {
    QFont f;
    f.setFamilies(FormFaces());
    f.setPointSize(8);
    return f;
}

// The TypeWriter hint matters when none of the listed faces is installed: Qt then looks for a
// typewriter-like face instead.
QFont memoFont() {
    QFont f;
    f.setFamilies(TextFaces(QStringLiteral("MS Sans Serif")));
    f.setPointSize(10);
    f.setFixedPitch(true);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

QAction* separator(QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

QList<QByteArray> WelcomeText() {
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
    // Lines are handed to Document as Windows-1251 bytes, so the literals are converted one by
    // one; the empty first entry stays as a blank line.
    QList<QByteArray> result;
    for (const QString& l : lines)
        result.append(ToWin1251(l));
    return result;
}

// Form1 has to come first, since the other five are constructed with it.
void CreateProgramWindows() {
    Form1 = new TForm1;
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
    Form4 = new TForm4(Form1);
    Form5 = new TForm5(Form1);
    Form6 = new TForm6(Form1);
}

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), OpenDialog(FileDialog::OpenText, this),
      SaveDialog(FileDialog::SaveText, this), OpenPictureDialog(FileDialog::OpenPicture, this),
      SavePictureDialog(FileDialog::SavePicture, this), FontDialog1(nullptr), lines_(nullptr),
      fontColor_(WindowTextColorNumber) {
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());
    setWindowIcon(ProgramIcon());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    createMenu();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolbar();
    createTextArea();
    // Both were created as children of the window and move into the central widget, whose layout
    // then gives the text area all the height the panel leaves.
    Panel1->setParent(central);
    RichEdit->setParent(central);
    layout->addWidget(Panel1);
    layout->addWidget(RichEdit, 1);
    setCentralWidget(central);

    // The document can be bound only now that RichEdit exists; until here lines_ holds a null text
    // area.
    lines_ = Document(RichEdit);
    // The second argument says that the last line ends with a line break.
    lines_.SetLines(WelcomeText(), true);

    FontDialog1 = new FontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog"));
    // Needs the actions and the buttons, so it follows createMenu and createToolbar.
    connectCommands();

    UpdateCaption();
    // This is meant as the size with the frame. No frame is known yet, so resize applies it to the
    // inside for now and showEvent corrects it.
    wantedOuter_ = QSize(544, 375);
    resize(wantedOuter_);
    RichEdit->setFocus();

    // Start-up code comes last because the setters it can call need RichEdit, its font and
    // wantedOuter_ in place.
    FormCreate(*this);
}

TForm1::~TForm1() = default;

void TForm1::createMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The object name is the key by which the lock tables find an action, so renaming one here
    // means renaming it there too.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, Picture pic) {
        QAction* a = menu->addAction(PictureIcon(pic), caption);
        a->setObjectName(QLatin1String(name));
        // Set explicitly, because some platforms leave icons out of menus by default.
        a->setIconVisibleInMenu(true);
        return a;
    };
    // Captions carry no accelerator letters; "&" would make one.
    N1 = bar->addMenu(QStringLiteral("Файл"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = item(N1, "N2", QStringLiteral("Создать"), Picture::New);
    N3 = item(N1, "N3", QStringLiteral("Открыть"), Picture::Open);
    N4 = item(N1, "N4", QStringLiteral("Сохранить"), Picture::Save);
    N5 = item(N1, "N5", QStringLiteral("Сохранить как..."), Picture::SaveAs);
    N13 = separator(N1, "N13");
    N10 = item(N1, "N10", QStringLiteral("Открыть шифр"), Picture::OpenCipher);
    N11 = item(N1, "N11", QStringLiteral("Шифровать"), Picture::Encrypt);
    N12 = item(N1, "N12", QStringLiteral("Шифровать как..."), Picture::EncryptAs);
    N6 = separator(N1, "N6");
    N7 = item(N1, "N7", QStringLiteral("Выход"), Picture::Exit);

    N15 = bar->addMenu(QStringLiteral("Сервис"));
    N15->setObjectName(QStringLiteral("N15"));
    N16 = item(N15, "N16", QStringLiteral("Шрифт..."), Picture::Font);
    N14 = separator(N15, "N14");
    N17 = item(N15, "N17", QStringLiteral("Оценка..."), Picture::Estimate);

    N8 = bar->addMenu(QStringLiteral("Справка"));
    N8->setObjectName(QStringLiteral("N8"));
    N9 = item(N8, "N9", QStringLiteral("О программе..."), Picture::About);
}

void TForm1::createToolbar() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFixedHeight(29);
    // Places are fixed pixels, with no layout. A step of 24 leaves 1 pixel between buttons 23 wide
    // (4, 28, 52); the step from 52 to 88 leaves 13 and so parts two groups.
    auto button = [this](const char* name, int left, const QString& hint, Picture pic) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        // Without focus on the button, a click leaves the caret in the text area.
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(left, 4, 23, 22);
        b->setIcon(PictureIcon(pic));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(hint);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", 4, QStringLiteral("Создать"), Picture::New);
    SpeedButton2 = button("SpeedButton2", 28, QStringLiteral("Открыть"), Picture::Open);
    SpeedButton3 = button("SpeedButton3", 52, QStringLiteral("Сохранить"), Picture::Save);
    SpeedButton6 = button("SpeedButton6", 88, QStringLiteral("Открыть шифр"), Picture::OpenCipher);
    SpeedButton7 = button("SpeedButton7", 112, QStringLiteral("Шифровать"), Picture::Encrypt);
    SpeedButton8 = button("SpeedButton8", 136, QStringLiteral("Оценка"), Picture::Estimate);
    SpeedButton5 = button("SpeedButton5", 171, QStringLiteral("Шрифт"), Picture::Font);
    SpeedButton4 = button("SpeedButton4", 207, QStringLiteral("Выход"), Picture::Exit);

    Label1 = new QLabel(QStringLiteral("Спрячь свой текст в картинку !"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = windowFont();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->move(345, 8);
    // No layout sizes this label, so it sizes itself, and only after the bold font is set, which
    // makes the text wider.
    Label1->adjustSize();
}

void TForm1::createTextArea() {
    RichEdit = new TextArea(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setFont(memoFont());
    SetFontColor(WindowTextColorNumber);
}

// The search covers all descendants, which is how it reaches actions owned by the menus. A name
// used twice would give just one of the two; an unknown name gives null.
QObject* TForm1::Control(const char* name) const {
    return findChild<QObject*>(QLatin1String(name));
}

// An action is not a widget, so both casts are needed. For an unknown name both give null and
// nothing happens, so a misspelt entry in a lock table goes unnoticed.
void TForm1::SetControlEnabled(const char* name, bool enabled) {
    QObject* c = Control(name);
    if (auto* a = qobject_cast<QAction*>(c))
        a->setEnabled(enabled);
    else if (auto* w = qobject_cast<QWidget*>(c))
        w->setEnabled(enabled);
}

// Turning the lock off also ends the writing phase, unless a message shown by the hide has ended
// it already.
void TForm1::LockForHiding(bool on) {
    for (const char* name : kHidingLock)
        SetControlEnabled(name, !on);
    if (on)
        hideWriting_ = true;
    else
        finishHideWriting();
}

// Reached from both LockForHiding and Message. The first call after a lock emits the signal and
// later ones return at the flag, so listeners hear of each hide once.
void TForm1::finishHideWriting() {
    if (!hideWriting_)
        return;
    // Cleared before the signal, so that a directly connected slot which reads the flag finds the
    // writing over.
    hideWriting_ = false;
    emit hideWritten();
}

void TForm1::LockForExtraction(bool on) {
    for (const char* name : kExtractionLock)
        SetControlEnabled(name, !on);
}

// Answers false for a name that belongs to no control, the same as for a disabled one.
bool TForm1::ControlEnabled(const char* name) const {
    QObject* c = Control(name);
    if (auto* a = qobject_cast<QAction*>(c))
        return a->isEnabled();
    if (auto* w = qobject_cast<QWidget*>(c))
        return w->isEnabled();
    return false;
}

// The caption does not follow TextFileName by itself: whoever changes the name must call this
// afterwards.
void TForm1::UpdateCaption() {
    setWindowTitle(TextFileName.isEmpty() ? QStringLiteral("Зорвел: безымянный")
                                          : QStringLiteral("Зорвел: ") + TextFileName);
}

QSize TForm1::OuterSize() const {
    // Before the first show there is no real frame to measure, so the size asked for is the
    // answer. Once shown, the window is measured even while hidden.
    if (!isVisible() && !shownOnce_)
        return wantedOuter_;
    return FrameOf(this).size();
}

void TForm1::SetOuterSize(int width, int height) {
    // Never larger than the screen's free area: a window of the size a settings file may
    // hold (up to 2^31 - 1 pixels a side) would need gigabytes for its pixels.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s != nullptr) {
        const QSize area = s->availableGeometry().size();
        width = std::min(width, area.width());
        height = std::min(height, area.height());
    }
    // The limited size is what is remembered: 5000 by 300 on a free area of 1920 by 1040 is kept
    // as 1920 by 300.
    wantedOuter_ = QSize(width, height);
    applyOuterSize();
}

void TForm1::applyOuterSize() {
    // The difference is what the frame adds. With a frame 16 wider and 39 higher than the inside,
    // a wanted 544 by 375 gives an inside of 528 by 336.
    const QSize frame = FrameOf(this).size() - geometry().size();
    resize(wantedOuter_ - frame);
}

void TForm1::CenterOnScreen() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s == nullptr)
        return;
    // The area's own corner is added so that a second screen works too. On a 1920 by 1080 screen
    // starting at 0,0, a 544 by 375 window goes to 688,352. A window larger than the screen starts
    // at its corner, since a negative offset becomes 0.
    const QRect area = s->geometry();
    const QSize outer = FrameOf(this).size();
    MoveFrameTo(this, QPoint(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                             area.top() + std::max(0, (area.height() - outer.height()) / 2)));
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Later shows leave the window with the size and place the user gave it.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    applyOuterSize();
    CenterOnScreen();
    // Once the window manager's frame is known, make the outer size the wanted one again and
    // centre with it.
    WhenFramed(this, [this] {
        // When the first attempt already gave the wanted size, the window is not moved a second
        // time.
        if (FrameOf(this).size() != wantedOuter_) {
            applyOuterSize();
            CenterOnScreen();
        }
    });
}

void TForm1::connectCommands() {
    // Handlers may throw CommandFailure, and an exception must not travel through Qt's signal
    // delivery, so each one runs inside RunHandler.
    auto on = [this](QAction* item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this,
                [this, handler] { RunHandler([&] { (this->*handler)(); }); });
    };
    auto onButton = [this](QToolButton* button, void (TForm1::*handler)()) {
        connect(button, &QToolButton::clicked, this,
                [this, handler] { RunHandler([&] { (this->*handler)(); }); });
    };
    on(N2, &TForm1::N2Click);
    on(N3, &TForm1::N3Click);
    on(N4, &TForm1::N4Click);
    on(N5, &TForm1::N5Click);
    on(N10, &TForm1::N10Click);
    on(N11, &TForm1::N11Click);
    on(N12, &TForm1::N12Click);
    on(N7, &TForm1::N7Click);
    on(N16, &TForm1::N16Click);
    on(N17, &TForm1::N17Click);
    on(N9, &TForm1::N9Click);
    onButton(SpeedButton1, &TForm1::SpeedButton1Click);
    onButton(SpeedButton2, &TForm1::SpeedButton2Click);
    onButton(SpeedButton3, &TForm1::SpeedButton3Click);
    onButton(SpeedButton6, &TForm1::SpeedButton6Click);
    onButton(SpeedButton7, &TForm1::SpeedButton7Click);
    onButton(SpeedButton8, &TForm1::SpeedButton8Click);
    onButton(SpeedButton5, &TForm1::SpeedButton5Click);
    onButton(SpeedButton4, &TForm1::SpeedButton4Click);
}

// ---- commands ----

bool TForm1::ConfirmSaveChanges() {
    // An unchanged text can be dropped without a question.
    if (!lines_.Modified())
        return true;
    switch (::Message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNoCancel,
                      QStringLiteral("В текст были внесены изменения. Сохранить его?"))) {
    case MsgResult::Yes:
        // A cancelled Save As gives false here, while a failed write throws, so in neither case
        // does the caller go on to drop the text.
        return save();
    case MsgResult::No:
        return true;
    // Any answer other than yes or no keeps the text.
    default:
        return false;
    }
}

void TForm1::N2Click() {
    // While ExtractionIdle is false the question is skipped altogether and the text goes at once.
    if (ExtractionIdle && !ConfirmSaveChanges())
        return;
    lines_.Clear();
    TextFileName.clear();
    UpdateCaption();
    PictureFileName.clear();
    ExtractionIdle = true;
}

// A folder counts as not found as well, because only a regular file passes.
bool TForm1::chosenFileExists(const QString& path) {
    if (IsRegularFile(path))
        return true;
    ::Message(Sound::Warning, MsgKind::Error, MsgButtons::Ok,
              QStringLiteral("Выбранный файл не найден."));
    return false;
}

void TForm1::N3Click() {
    if (!ConfirmSaveChanges())
        return;
    if (!OpenDialog.Execute())
        return;
    const QString path = OpenDialog.FileName();
    if (!chosenFileExists(path))
        return;
    TextContent text;
    QString error;
    // The file is read into locals first, so a failure leaves the old text, its name and its
    // modified state untouched.
    if (!LoadTextFile(path, &text, &error))
        throw CommandFailure(error);
    lines_.SetLines(text.lines, text.endsWithBreak);
    lines_.SetModified(false);
    TextFileName = path;
    // A newly opened text has no picture yet, so the next N11Click goes on to ask for one.
    PictureFileName.clear();
    SaveDialog.SetFileName(TextFileName);
    UpdateCaption();
}

// Passes on whether the text ends with a line break, so the file ends as the text does. Failure is
// a throw, which keeps callers from marking the text as saved.
void TForm1::writeText(const QString& path) {
    const TextContent text{lines_.Lines(), lines_.EndsWithBreak()};
    QString error;
    if (!SaveTextFile(path, text, &error))
        throw CommandFailure(error);
}

bool TForm1::save() {
    // An untitled text has nowhere to go yet, so the result is that of saveAs, which may be false.
    if (TextFileName.isEmpty())
        return saveAs();
    writeText(TextFileName);
    lines_.SetModified(false);
    return true;
}

bool TForm1::saveAs() {
    if (!SaveDialog.Execute())
        return false;
    const QString path = SaveDialog.FileName();
    // Only a clear yes replaces an existing file; closing the box counts as a refusal.
    if (FileExists(path) &&
        ::Message(
            Sound::Question, MsgKind::Warning, MsgButtons::YesNo,
            QStringLiteral("Файл \"%1\" уже существует. Заменить его?").arg(ShownFileName(path))) !=
            MsgResult::Yes)
        return false;
    // The new name is taken over only after the write succeeds, so a failed one leaves the text
    // under its old name.
    writeText(path);
    lines_.SetModified(false);
    TextFileName = path;
    UpdateCaption();
    return true;
}

void TForm1::N4Click() {
    save();
}

void TForm1::N5Click() {
    saveAs();
}

void TForm1::N12Click() {
    // Measured before the dialog opens, so the blank lines at the end are gone from the document
    // even if the user then cancels.
    const MeasuredText text = MeasureText(lines_);
    if (text.counts.total == 0) {
        ::Message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::EmptyText());
        return;
    }
    SavePictureDialog.SetFileName(PictureFileName);
    if (!SavePictureDialog.Execute())
        return;
    const QString picture = SavePictureDialog.FileName();
    // The hide writes into a picture that already exists, so a new name typed in the save dialog
    // is refused.
    if (!chosenFileExists(picture))
        return;
    // The outcome comes back in PasswordAccepted. Form3 reports through the same flag, so it is
    // read straight after exec.
    Form2->exec();
    if (!PasswordAccepted)
        return;
    // Set only once the password is accepted, so backing out earlier keeps the previous current
    // picture.
    PictureFileName = picture;
    ApplyEmptyPasswordRule();
    HideText(*this, text.lines, text.counts.total);
}

void TForm1::N11Click() {
    // Checked before measuring, since N12Click takes its own measure.
    if (PictureFileName.isEmpty()) {
        N12Click();
        return;
    }
    const MeasuredText text = MeasureText(lines_);
    if (text.counts.total == 0) {
        ::Message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, Texts::EmptyText());
        return;
    }
    if (::Message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                  QStringLiteral("Записать в \"%1\"?").arg(PictureFileName)) != MsgResult::Yes) {
        // A refusal means another picture rather than no hide at all, so the dialog follows.
        N12Click();
        return;
    }
    // The picture may have been moved or deleted since it was chosen.
    if (!chosenFileExists(PictureFileName))
        return;
    // No password window opens on this path: N12Click and N10Click set PictureFileName only after
    // a password was accepted.
    HideText(*this, text.lines, text.counts.total);
}

void TForm1::N10Click() {
    // Extraction replaces the text in the editor, so changes are dealt with before a picture is
    // chosen.
    if (!ConfirmSaveChanges())
        return;
    if (!OpenPictureDialog.Execute())
        return;
    const QString picture = OpenPictureDialog.FileName();
    if (!chosenFileExists(picture))
        return;
    PlaySound(Sound::Beep);
    Form3->exec();
    if (!PasswordAccepted)
        return;
    ApplyEmptyPasswordRule();
    // ExtractText is given no path, only the window, so the name has to be in place before the
    // call.
    PictureFileName = picture;
    if (ExtractText(*this)) {
        // The text read back is untitled and counts as unchanged, while its picture stays current,
        // so N11Click can write to it again.
        lines_.SetModified(false);
        TextFileName.clear();
        UpdateCaption();
        SavePictureDialog.SetFileName(PictureFileName);
    } else {
        // Without a successful extraction the picture does not stay current, and the next N11Click
        // asks for one.
        PictureFileName.clear();
    }
}

void TForm1::N16Click() {
    FontDialog1->SetChoice(RichEdit->font(), fontColor_);
    if (!FontDialog1->Execute())
        return;
    const QFont chosen = FontDialog1->ChosenFont();
    // The name is stored as Windows-1251 text; one it cannot hold would be stored shortened.
    if (!IsWin1251(chosen.family()))
        throw CommandFailure(QStringLiteral("В имени шрифта \"%1\" есть символ, которого нет в "
                                            "кодировке Windows-1251: его нельзя сохранить. "
                                            "Выберите другой шрифт.")
                                 .arg(chosen.family()));
    // The parts are applied only after the name has passed the check, so a refused font changes
    // nothing.
    SetFontColor(FontDialog1->ChosenColor());
    SetFontName(chosen.family());
    SetFontSize(chosen.pointSize());
    SetFontStyle(chosen.bold(), chosen.italic(), chosen.underline(), chosen.strikeOut());
}

void TForm1::N17Click() {
    // The returned counts are not used; the call matters for trimming the document before Form6
    // opens.
    MeasureText(lines_);
    Form6->exec();
}

void TForm1::N9Click() {
    Form5->exec();
}

void TForm1::N7Click() {
    // Goes through closeEvent, so this command and the title bar's close button get the same
    // checks.
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Starts as false so that a failure inside FormClose leaves the window open.
    bool closing = false;
    RunHandler([&] { closing = FormClose(*this); });
    if (closing)
        event->accept();
    else
        event->ignore();
}

// ---- what hiding and extracting use of the window ----

void TForm1::ClearLines() {
    // Clears the text alone; unlike N2Click it leaves the file names and the caption as they are.
    lines_.Clear();
}

void TForm1::AddLines(const QList<QByteArray>& lines) {
    lines_.AddLines(lines);
}

void TForm1::ResetModified() {
    lines_.SetModified(false);
}

void TForm1::CenterProgress() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen known, 1024 by 768 is assumed. On a screen 1920 wide, a progress window 300
    // wide goes to 960 - 150 = 810.
    const QSize area = s ? s->geometry().size() : QSize(1024, 768);
    Form4->move(area.width() / 2 - Form4->width() / 2, area.height() / 2 - Form4->height() / 2);
}

void TForm1::ShowProgress() {
    Form4->show();
    Form4->raise();
}

void TForm1::SetProgress(int percent) {
    Form4->SetProgress(percent);
}

void TForm1::CloseProgress() {
    // Hidden rather than destroyed, because CreateProgramWindows makes it once and later runs show
    // it again.
    Form4->hide();
}

void TForm1::Pump() {
    // Events handled here can include the user's clicks in the middle of a run, which is why the
    // locks disable commands.
    PumpEvents();
}

MsgResult TForm1::Message(Sound sound, MsgKind kind, MsgButtons buttons, const QString& text) {
    // While the lock is on, the hide asks nothing: a message is its failure, once the writing
    // is over.
    finishHideWriting();
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    return ::Message(sound, kind, buttons, text);
}

void TForm1::Beep() {
    PlaySound(Sound::Beep);
}

// ---- what start-up and closing use of the window ----

QRect TForm1::Bounds() const {
    // For a window, pos() is the corner of the frame, so it belongs with the outer size and not
    // with the inner one.
    return QRect(pos(), OuterSize());
}

void TForm1::SetLeft(int left) {
    move(left, pos().y());
}

void TForm1::SetTop(int top) {
    move(pos().x(), top);
}

void TForm1::SetWidth(int width) {
    // The other side comes from wantedOuter_, so two calls add up: from 544 by 375, SetWidth(800)
    // and then SetHeight(600) give 800 by 600.
    SetOuterSize(width, wantedOuter_.height());
}

void TForm1::SetHeight(int height) {
    SetOuterSize(wantedOuter_.width(), height);
}

MemoFont TForm1::Font() const {
    // The colour is reported as the number last set, not as the resolved palette colour, so the
    // same number can be given to SetFontColor again.
    const QFont f = RichEdit->font();
    return MemoFont{fontColor_, f.family(),    f.pointSize(), f.bold(),
                    f.italic(), f.underline(), f.strikeOut()};
}

void TForm1::SetFontColor(int32_t colorNumber) {
    fontColor_ = colorNumber;
    QPalette pal = RichEdit->palette();
    // Resolved against the window's palette, because the text colour in RichEdit's own palette may
    // already be replaced by an earlier call.
    pal.setColor(QPalette::Text, ResolveColorNumber(colorNumber, palette()));
    RichEdit->setPalette(pal);
}

void TForm1::SetFontName(const QString& name) {
    // Each font setter changes a copy of the current font and puts it back, so the properties it
    // does not name survive.
    QFont f = RichEdit->font();
    f.setFamilies(TextFaces(name));
    RichEdit->setFont(f);
}

void TForm1::SetFontSize(int points) {
    QFont f = RichEdit->font();
    // QFont reports a size of -1 when the font was sized in pixels; such a value, or zero, keeps
    // the current size.
    if (points > 0)
        f.setPointSize(points);
    RichEdit->setFont(f);
}

void TForm1::SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut) {
    QFont f = RichEdit->font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    RichEdit->setFont(f);
}

bool TForm1::ExitButtonEnabled() const {
    // False during a hide, as kHidingLock names this button; an extraction leaves it enabled.
    return SpeedButton4->isEnabled();
}

void TForm1::ShowProgressInFront() {
    // ShowProgress already raises the window after showing it, so nothing more is needed.
    ShowProgress();
}
