// The program's windows as a screen reader reads them: over the real accessibility bus (at-spi
// in a D-Bus session of the test's own, session.sh), through pyatspi (tree.py), with the
// windows on a real X server. What the toolkit's own interface says is test_accessible_names.

#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "app/Toolkit.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/HidePasswordDialog.h"
#include "dialogs/ProgressWindow.h"
#include "tests/support/ProgramWindows.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <optional>

namespace {

// The first object under `node` (itself included) with `role` and `name`; empty when none.
QJsonObject find(const QJsonObject& node, const QString& role, const QString& name) {
    if (node[QLatin1String("role")] == role && node[QLatin1String("name")] == name)
        return node;
    for (const QJsonValue& child : node[QLatin1String("children")].toArray()) {
        const QJsonObject found = find(child.toObject(), role, name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// The names of every object with `role` under `node`, in the order the tree has them.
QStringList namesOf(const QJsonObject& node, const QString& role) {
    QStringList names;
    if (node[QLatin1String("role")] == role)
        names << node[QLatin1String("name")].toString();
    for (const QJsonValue& child : node[QLatin1String("children")].toArray())
        names << namesOf(child.toObject(), role);
    return names;
}

bool has(const QJsonObject& node, const char* state) {
    return node[QLatin1String("states")].toArray().contains(QLatin1String(state));
}

// One control a screen reader must find in a window: its role and name, what it adds as its
// description (null for anything), and whether Tab reaches it.
struct Control {
    QString role;
    QString name;
    QString description;
    bool focusable;
};

} // namespace

Q_DECLARE_METATYPE(Control)

class TestAccessibilityBus : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    MainWindowParts parts() const { return program_->parts(); }
    QString application_; // the program's name on the bus, from the last reading

    // The tree of the window named `name` as tree.py reads it over the bus; the events are
    // handled meanwhile, since the program answers the reader from its event loop.
    QJsonObject read(const QString& name) {
        QProcess reader;
        reader.start(QStringLiteral(TREE_READER),
                     {QString::number(QCoreApplication::applicationPid()), name});
        if (!reader.waitForStarted())
            return {};
        const bool ended =
            QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 120000);
        if (!ended) {
            reader.kill();
            reader.waitForFinished();
        }
        const QByteArray err = reader.readAllStandardError();
        if (!ended || reader.exitCode() != 0) {
            qWarning("tree.py: %s", err.constData());
            return {};
        }
        const QJsonObject read = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
        application_ = read[QLatin1String("application")].toString();
        return read[QLatin1String("window")].toObject();
    }

    static void check(const QJsonObject& window, const Control& c) {
        const QJsonObject found = find(window, c.role, c.name);
        QVERIFY2(!found.isEmpty(), qPrintable(c.role + QStringLiteral(" \"") + c.name +
                                              QStringLiteral("\" not on the bus")));
        if (!c.description.isNull())
            QCOMPARE(found[QLatin1String("description")].toString(), c.description);
        QVERIFY2(has(found, "focusable") == c.focusable, qPrintable(c.name));
    }

private slots:
    void initTestCase() {
        QProcess probe;
        probe.start(QStringLiteral(TREE_READER), {});
        QVERIFY(probe.waitForFinished(60000));
        if (probe.exitCode() == 77)
            QSKIP("pyatspi (python3-pyatspi) is not installed");
        setUpToolkit();
        program_.emplace();
    }
    void cleanupTestCase() { program_.reset(); }

    // The program's name on the bus is its title, not the id that matches it to the desktop.
    void mainWindow() {
        const QJsonObject window = read(QStringLiteral("Зорвел: безымянный"));
        QVERIFY(!window.isEmpty());
        QCOMPARE(application_, QStringLiteral("Зорвел"));
        QCOMPARE(window[QLatin1String("role")].toString(), QStringLiteral("frame"));
        QCOMPARE(namesOf(window, QStringLiteral("push button")),
                 (QStringList{"Создать", "Открыть", "Сохранить", "Открыть шифр", "Шифровать",
                              "Оценка", "Шрифт", "Выход"}));
        const QStringList items = namesOf(window, QStringLiteral("menu item"));
        for (const char* item : {"Файл", "Справка", "Руководство", "О программе...", "Оценка..."})
            QVERIFY2(items.contains(QString::fromUtf8(item)), item);
        const QJsonObject text = find(window, QStringLiteral("text"), QStringLiteral("Текст"));
        QVERIFY(!text.isEmpty());
        QVERIFY(has(text, "focusable"));
    }

    void dialogs_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<Control>>("controls");
        const QString any; // null: whatever its description
        QTest::newRow("password before hiding")
            << "hide"
            << "Пароль"
            << QList<Control>{{"password text", "Пароль", any, true},
                              {"password text", "Повтор пароля", any, true},
                              {"check box", "Настоящее шифрование", any, true},
                              {"push button", "Продолжить >", any, true},
                              {"push button", "Отмена", any, true}};
        QTest::newRow("password before extracting")
            << "extract"
            << "Пароль"
            << QList<Control>{{"password text", "Пароль", any, true},
                              {"push button", "Ok", any, true},
                              {"push button", "Забыли...", any, true}};
        QTest::newRow("estimate") << "estimate"
                                  << "Оценка текста"
                                  << QList<Control>{
                                         {"label", "Печатные символы", "1 234", false},
                                         {"label", "Управляющие символы", "17", false},
                                         {"label", "Всего символов", "1 251", false},
                                         {"label", "Всего текстовых строк", "16", false},
                                         {"table", "Какую картинку взять для записи", any, true},
                                         {"push button", "Ok", any, true}};
        QTest::newRow("about")
            << "about"
            << "О программе \"Зорвел\""
            << QList<Control>{
                   {"label", "Программа позволяет", any, false},
                   {"label",
                    QStringLiteral("Версия %1, лицензия MIT").arg(QStringLiteral(EXPECTED_VERSION)),
                    any, false},
                   {"push button", "Ok", any, true}};
        QTest::newRow("manual") << "manual"
                                << "Зорвел: руководство"
                                << QList<Control>{{"push button", "Закрыть", any, true}};
    }
    void dialogs() {
        QFETCH(QString, window);
        QFETCH(QString, title);
        QFETCH(QList<Control>, controls);
        QWidget* shown = nullptr;
        if (window == QLatin1String("hide")) {
            shown = &parts().hidePasswordDialog();
        } else if (window == QLatin1String("extract")) {
            shown = &parts().extractPasswordDialog();
        } else if (window == QLatin1String("estimate")) {
            parts().estimateWindow().setCounts({1234, 17, 1251, 16});
            shown = &parts().estimateWindow();
        } else if (window == QLatin1String("about")) {
            shown = &parts().aboutWindow();
        } else {
            program_->window()->showManual();
            shown = parts().helpWindow();
        }
        shown->show();
        const QJsonObject tree = read(title);
        shown->hide();
        QVERIFY(!tree.isEmpty());
        for (const Control& c : controls) {
            check(tree, c);
            if (QTest::currentTestFailed()) {
                qWarning("%s", QJsonDocument(tree).toJson().constData());
                return;
            }
        }
    }

    // The gauge is a progress bar with the value it shows, read again after it moves.
    void progressGauge() {
        parts().progressWindow().show();
        for (const int percent : {40, 80}) {
            parts().progressWindow().setProgress(percent);
            const QJsonObject window = read(QStringLiteral("Ход работы"));
            QVERIFY(!window.isEmpty());
            const QJsonObject gauge =
                find(window, QStringLiteral("progress bar"), QStringLiteral("Выполнено"));
            QVERIFY2(!gauge.isEmpty(), QJsonDocument(window).toJson().constData());
            QCOMPARE(gauge[QLatin1String("value")].toDouble(), double(percent));
        }
        parts().progressWindow().hide();
    }
};

QTEST_MAIN(TestAccessibilityBus)
#include "test_accessibility_bus.moc"
