#include "app/PicText.h"

#include "app/Pictures.h"
#include "app/TextArea.h"
#include "common/State.h"
#include "common/Text8.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TForm1* Form1 = nullptr;

namespace {

QFont windowFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    return f;
}

QFont memoFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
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
    QList<QByteArray> result;
    for (const QString& l : lines)
        result.append(ToWin1251(l));
    return result;
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), lines_(nullptr) {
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
    Panel1->setParent(central);
    RichEdit->setParent(central);
    layout->addWidget(Panel1);
    layout->addWidget(RichEdit, 1);
    setCentralWidget(central);

    lines_ = Document(RichEdit);
    lines_.SetLines(WelcomeText(), true);

    UpdateCaption();
    wantedOuter_ = QSize(544, 375);
    resize(wantedOuter_);
    RichEdit->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::createMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption, Picture pic) {
        QAction* a = menu->addAction(PictureIcon(pic), caption);
        a->setObjectName(QLatin1String(name));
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
    auto button = [this](const char* name, int left, const QString& hint, Picture pic) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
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
    Label1->adjustSize();
}

void TForm1::createTextArea() {
    RichEdit = new TextArea(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setFont(memoFont());
    QPalette pal = RichEdit->palette();
    pal.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    RichEdit->setPalette(pal);
}

QObject* TForm1::Control(const char* name) const {
    return findChild<QObject*>(QLatin1String(name));
}

void TForm1::SetControlEnabled(const char* name, bool enabled) {
    QObject* c = Control(name);
    if (auto* a = qobject_cast<QAction*>(c))
        a->setEnabled(enabled);
    else if (auto* w = qobject_cast<QWidget*>(c))
        w->setEnabled(enabled);
}

bool TForm1::ControlEnabled(const char* name) const {
    QObject* c = Control(name);
    if (auto* a = qobject_cast<QAction*>(c))
        return a->isEnabled();
    if (auto* w = qobject_cast<QWidget*>(c))
        return w->isEnabled();
    return false;
}

void TForm1::UpdateCaption() {
    setWindowTitle(TextFileName.isEmpty() ? QStringLiteral("Зорвел: безымянный")
                                          : QStringLiteral("Зорвел: ") + TextFileName);
}

QSize TForm1::OuterSize() const {
    if (!isVisible() && !shownOnce_)
        return wantedOuter_;
    return frameGeometry().size();
}

void TForm1::SetOuterSize(int width, int height) {
    wantedOuter_ = QSize(width, height);
    applyOuterSize();
}

void TForm1::applyOuterSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(wantedOuter_ - frame);
}

void TForm1::CenterOnScreen() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s == nullptr)
        return;
    const QRect area = s->geometry();
    const QSize outer = frameGeometry().size();
    move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
         area.top() + std::max(0, (area.height() - outer.height()) / 2));
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    applyOuterSize();
    CenterOnScreen();
    // A window manager puts its frame round the window only after it is mapped; once the frame
    // is known, make the outer size the wanted one again and centre with it.
    QTimer::singleShot(150, this, [this] {
        if (frameGeometry().size() != wantedOuter_) {
            applyOuterSize();
            CenterOnScreen();
        }
    });
}
