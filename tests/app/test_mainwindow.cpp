#include "app/MainWindow.h"
#include "app/TextArea.h"
#include "app/Toolkit.h"
#include "common/State.h"
#include "common/Text8.h"
#include "tests/support/Drive.h"
#include "tests/support/ProgramWindows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <optional>

namespace {

// Every menu item and toolbar button of the main window that is enabled or disabled, in order.
class EnabledChanges : public QObject {
public:
    QStringList seen;
    EnabledChanges() {
        for (QAction* a : mainWindow->findChildren<QAction*>())
            connect(a, &QAction::enabledChanged, this, [this, a](bool on) { note(a, on); });
        for (QToolButton* b : mainWindow->findChildren<QToolButton*>())
            b->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            note(watched, static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }

private:
    void note(const QObject* control, bool on) {
        seen << (on ? "enable " : "disable ") + control->objectName();
    }
};

} // namespace

// The main window as a new user's first start shows it (no settings file).
class TestMainWindow : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program;

private slots:
    void initTestCase() {
        SetUpToolkit();
        program.emplace();
    }
    void cleanupTestCase() { program.reset(); }

    void captionAndText() {
        QCOMPARE(mainWindow->windowTitle(), QStringLiteral("Зорвел: безымянный"));
        const QList<QByteArray> lines = mainWindow->Lines().Lines();
        QCOMPARE(lines.size(), 14);
        QVERIFY(lines[0].startsWith(ToWin1251(QStringLiteral("Дата: "))));
        QVERIFY(lines[1].startsWith(ToWin1251(QStringLiteral("Время: "))));
        QCOMPARE(lines.mid(2), WelcomeText());
        QCOMPARE(lines[3], ToWin1251(QStringLiteral("Здравствуйте!")));
        QVERIFY(lines[4].startsWith("   "));
        QVERIFY(!mainWindow->Lines().Modified());
    }

    // The desktop knows the program as "Зорвел", and no window title gets anything appended.
    void programName() {
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Зорвел"));
        QCOMPARE(mainWindow->windowHandle()->title(), QStringLiteral("Зорвел: безымянный"));
        // No display name of its own is set, which on X11 the toolkit would append to every
        // window title: the display name is still the one that follows the application name.
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        const QString followed = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(name);
        QCOMPARE(followed, QStringLiteral("probe"));
    }

    void sizeAndPlace() {
        QCOMPARE(mainWindow->frameGeometry().size(), QSize(544, 375));
        const QRect screen = mainWindow->screen()->geometry();
        QCOMPARE(mainWindow->frameGeometry().left(), (screen.width() - 544) / 2);
        QCOMPARE(mainWindow->frameGeometry().top(), (screen.height() - 375) / 2);
    }

    void toolbar_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("hint");
        QTest::newRow("new") << "SpeedButton1" << 4 << "Создать";
        QTest::newRow("open") << "SpeedButton2" << 28 << "Открыть";
        QTest::newRow("save") << "SpeedButton3" << 52 << "Сохранить";
        QTest::newRow("open cipher") << "SpeedButton6" << 88 << "Открыть шифр";
        QTest::newRow("encrypt") << "SpeedButton7" << 112 << "Шифровать";
        QTest::newRow("estimate") << "SpeedButton8" << 136 << "Оценка";
        QTest::newRow("font") << "SpeedButton5" << 171 << "Шрифт";
        QTest::newRow("exit") << "SpeedButton4" << 207 << "Выход";
    }
    void toolbar() {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(QString, hint);
        auto* b = mainWindow->findChild<QToolButton*>(name);
        QVERIFY(b);
        QCOMPARE(b->parentWidget(), mainWindow->Panel1);
        QCOMPARE(b->geometry(), QRect(left, 4, 23, 22));
        QCOMPARE(b->toolTip(), hint);
        QVERIFY(b->autoRaise());
        QVERIFY(b->isEnabled());
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }

    void panelAndLabel() {
        QCOMPARE(mainWindow->Panel1->height(), 29);
        QCOMPARE(mainWindow->Panel1->width(), mainWindow->centralWidget()->width());
        QCOMPARE(mainWindow->Label1->pos(), QPoint(345, 8));
        QCOMPARE(mainWindow->Label1->text(), QStringLiteral("Спрячь свой текст в картинку !"));
        QVERIFY(mainWindow->Label1->font().bold());
        // at the design size the whole label lies inside the panel's bevel
        QCOMPARE(mainWindow->frameGeometry().size(), QSize(544, 375));
        QVERIFY2(mainWindow->Label1->geometry().right() <=
                     mainWindow->Panel1->contentsRect().right(),
                 qPrintable(QStringLiteral("label ends at %1, the panel's inside at %2")
                                .arg(mainWindow->Label1->geometry().right())
                                .arg(mainWindow->Panel1->contentsRect().right())));
        mainWindow->resize(800, 400);
        QCoreApplication::processEvents();
        QCOMPARE(mainWindow->Label1->pos(), QPoint(345, 8));
        mainWindow->SetOuterSize(544, 375);
    }

    void menu() {
        QStringList seen;
        for (QAction* top : mainWindow->menuBar()->actions()) {
            seen << top->text();
            for (QAction* a : top->menu()->actions()) {
                seen << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (!a->isSeparator()) {
                    QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
                    QVERIFY(a->isEnabled());
                    QVERIFY(a->shortcut().isEmpty());
                    QVERIFY(!a->text().contains('&'));
                }
            }
        }
        QCOMPARE(seen, (QStringList{"Файл", "Создать", "Открыть", "Сохранить", "Сохранить как...",
                                    "-", "Открыть шифр", "Шифровать", "Шифровать как...", "-",
                                    "Выход", "Сервис", "Шрифт...", "-", "Оценка...", "Справка",
                                    "О программе..."}));
        QCOMPARE(mainWindow->N12->objectName(), QStringLiteral("N12"));
        QCOMPARE(mainWindow->Control("N17"), mainWindow->N17);
    }

    // Each lock disables its controls in its listed order and enables them again in the same
    // order; every name in a list is a control of the window.
    void locks_data() {
        QTest::addColumn<bool>("hiding");
        QTest::newRow("hiding") << true;
        QTest::newRow("extraction") << false;
    }
    void locks() {
        QFETCH(bool, hiding);
        const QList<const char*> names =
            hiding ? QList<const char*>(std::begin(kHidingLock), std::end(kHidingLock))
                   : QList<const char*>(std::begin(kExtractionLock), std::end(kExtractionLock));
        auto lock = [hiding](bool on) {
            hiding ? mainWindow->LockForHiding(on) : mainWindow->LockForExtraction(on);
        };
        QStringList disabled, enabled;
        for (const char* name : names) {
            disabled << QStringLiteral("disable %1").arg(name);
            enabled << QStringLiteral("enable %1").arg(name);
        }
        EnabledChanges changes;
        lock(true);
        const QStringList off = std::exchange(changes.seen, {});
        lock(false); // before any check can end the test with the window locked
        QCOMPARE(off, disabled);
        QCOMPARE(changes.seen, enabled);
    }

    void textArea() {
        TextArea* edit = mainWindow->RichEdit;
        QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(edit->font().pointSize(), 10);
        QVERIFY(edit->hasFocus());
        QCOMPARE(QApplication::focusWidget(), edit);
        // Tab is neither typed nor moves the focus away
        const int before = edit->toPlainText().size();
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->toPlainText().size(), before);
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void typingKeepsToWindows1251() {
        mainWindow->Lines().Clear();
        TextArea* edit = mainWindow->RichEdit;
        TypeText(edit, QStringLiteral("Жук"));
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        TypeText(edit, QStringLiteral("a中b😀"));
        QCOMPARE(mainWindow->Lines().Lines(),
                 (QList<QByteArray>{ToWin1251(QStringLiteral("Жук")), "ab"}));
        QVERIFY(mainWindow->Lines().Modified());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
