// What a screen reader says of each control of the dialogs: the name it reads through the
// toolkit's accessibility interface.

#include "dialogs/AboutWindow.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/FormParts.h"
#include "dialogs/HidePasswordDialog.h"
#include "dialogs/ProgressWindow.h"

#include <QAccessible>
#include <QTest>
#include <memory>

namespace {

// Asks the toolkit for the widget's accessibility object and reads its name. Qt keeps ownership of
// that object, so it isn't deleted here. If there is none, the placeholder is returned and appears
// in the output of a failed comparison.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

// Builds a new window of the given kind, owned by the caller. "progress" has no test of its own:
// whatever matches no branch becomes a ProgressWindow, so a new kind needs its branch before the
// last line.
std::unique_ptr<QWidget> makeWindow(const QString& kind) {
    if (kind == QLatin1String("hide"))
        return std::make_unique<HidePasswordDialog>();
    if (kind == QLatin1String("extract"))
        return std::make_unique<ExtractPasswordDialog>();
    if (kind == QLatin1String("estimate"))
        return std::make_unique<EstimateWindow>();
    if (kind == QLatin1String("about"))
        return std::make_unique<AboutWindow>();
    return std::make_unique<ProgressWindow>();
}

} // namespace

// The tables name a window and a control as plain strings, and makeWindow and findChild turn them
// into live widgets. Each row gets a new window that is never shown, so the names have to be set
// by construction alone. The estimate's figures and the gauge are checked separately, because what
// they report changes while the window lives.
class TestAccessibleNames : public QObject {
    Q_OBJECT

private slots:
    void names_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("hide: password") << "hide"
                                        << "passwordEdit"
                                        << "Пароль";
        QTest::newRow("hide: repeated password") << "hide"
                                                 << "confirmEdit"
                                                 << "Повтор пароля";
        QTest::newRow("hide: continue") << "hide"
                                        << "continueButton"
                                        << "Продолжить >";
        QTest::newRow("hide: cancel") << "hide"
                                      << "cancelButton"
                                      << "Отмена";
        QTest::newRow("extract: password") << "extract"
                                           << "passwordEdit"
                                           << "Пароль";
        QTest::newRow("extract: ok") << "extract"
                                     << "okButton"
                                     << "Ok";
        QTest::newRow("extract: forgot") << "extract"
                                         << "forgotButton"
                                         << "Забыли...";
        // A figure is named by its caption, not by its number; the number is read as the
        // description, which estimateFiguresGoWithTheirCaptions checks.
        QTest::newRow("estimate: printable figure") << "estimate"
                                                    << "printableValue"
                                                    << "Печатные символы";
        QTest::newRow("estimate: control figure") << "estimate"
                                                  << "controlValue"
                                                  << "Управляющие символы";
        QTest::newRow("estimate: total figure") << "estimate"
                                                << "totalValue"
                                                << "Всего символов";
        QTest::newRow("estimate: lines figure") << "estimate"
                                                << "linesValue"
                                                << "Всего текстовых строк";
        QTest::newRow("hide: real encryption") << "hide"
                                               << "sealCheck"
                                               << "Настоящее шифрование";
        QTest::newRow("estimate: grid") << "estimate"
                                        << "estimateGrid"
                                        << "Какую картинку взять для записи";
        QTest::newRow("estimate: ok") << "estimate"
                                      << "okButton"
                                      << "Ok";
        QTest::newRow("about: ok") << "about"
                                   << "okButton"
                                   << "Ok";
        QTest::newRow("progress: gauge") << "progress"
                                         << "gauge"
                                         << "Выполнено";
    }
    void names() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        const std::unique_ptr<QWidget> w = makeWindow(window);
        // Looked up as a plain QWidget, so one path serves edits, buttons, labels, the grid and
        // the gauge. A wrong object name gives null and stops at the next check.
        auto* c = w->findChild<QWidget*>(control);
        QVERIFY(c);
        QCOMPARE(accessibleName(c), name);
    }

    // Each figure of the estimate goes with its caption, the figure shown now, not the last.
    void estimateFiguresGoWithTheirCaptions() {
        EstimateWindow window;
        // Two rounds on one window: the second fails if a description was set once and not
        // renewed. 1234 also brings in digit grouping.
        for (const int64_t lines : {3, 1234}) {
            // The order is printable, control, total, lines. For 3 lines that is 30, 4, 34 and 3,
            // with 34 = 30 + 4. All four differ, so a figure put beside the wrong caption is
            // noticed.
            window.setCounts({lines * 10, lines + 1, lines * 11 + 1, lines});
            window.show();
            const QString shown = groupDigits(int32_t(lines));
            QCOMPARE(FormParts::of(window).linesValue->text(), shown);
            QAccessibleInterface* face =
                QAccessible::queryAccessibleInterface(FormParts::of(window).linesValue);
            QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Всего текстовых строк"));
            // The description has to match the text on screen, grouping included: "1 234" in the
            // second round.
            QCOMPARE(face->text(QAccessible::Description), shown);
            QCOMPARE(accessibleName(FormParts::of(window).totalValue),
                     QStringLiteral("Всего символов"));
            // In the second round this is 1234 * 11 + 1 = 13575, expected in its grouped form.
            QCOMPARE(QAccessible::queryAccessibleInterface(FormParts::of(window).totalValue)
                         ->text(QAccessible::Description),
                     groupDigits(int32_t(lines * 11 + 1)));
            // Hidden so that the next round is a new showing with the new counts.
            window.hide();
        }
    }

    // The gauge is announced as a progress bar, with the value it shows and its range.
    void gaugeIsAProgressBar() {
        ProgressWindow window;
        window.setProgress(40);
        QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(FormParts::of(window).gauge);
        QCOMPARE(face->role(), QAccessible::ProgressBar);
        // Null for a control that offers no value, hence the check before it is read.
        QAccessibleValueInterface* value = face->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 40);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);
        // A value above the range is held at its upper end. The interface fetched earlier is asked
        // again, so it must read the gauge live and not keep the 40.
        window.setProgress(250);
        QCOMPARE(value->currentValue().toInt(), 100);
    }

    // A control added later without a name is caught too: every one that takes the focus.
    void everyFocusableControlIsNamed_data() {
        QTest::addColumn<QString>("window");
        // Each kind listed here must also be known to makeWindow.
        for (const char* kind : {"hide", "extract", "estimate", "about", "progress"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void everyFocusableControlIsNamed() {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> w = makeWindow(window);
        // The window itself must have a name too, not just the controls in it.
        QVERIFY(!accessibleName(w.get()).isEmpty());
        // The search goes through all levels of nesting, so controls inside panels are covered.
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->focusPolicy() & Qt::TabFocus)
                QVERIFY2(!accessibleName(c).isEmpty(), qPrintable(c->objectName()));
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "test_accessible_names.moc"
