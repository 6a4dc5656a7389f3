#include "common/MessageBox.h"
#include "common/State.h"
#include "common/Text8.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/HidePasswordDialog.h"
#include "tests/support/Drive.h"
#include "tests/support/ShownBoxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>

namespace {

// What the edit really paints for each hidden character.
QChar maskCharacter(QLineEdit* edit) {
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    return QChar(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, edit));
}

const QString kMismatch = QStringLiteral("Ошибка ввода. Повторите.");
const QString kForgotten = QStringLiteral("Забыли пароль?!\n\rНу тогда я Вам уже ни чем помочь "
                                          "не могу.\n\rНадо было запоминать.");

} // namespace

class TestPasswordDialogs : public QObject {
    Q_OBJECT
    HidePasswordDialog* form2 = nullptr;
    ExtractPasswordDialog* form3 = nullptr;

private slots:
    void initTestCase() {
        form2 = new HidePasswordDialog;
        form3 = new ExtractPasswordDialog;
    }
    void cleanupTestCase() {
        delete form2;
        delete form3;
    }
    void init() {
        ResetSharedState();
        MessageSeam::enable();
    }
    void cleanup() {
        form2->hide();
        form3->hide();
        MessageSeam::clear();
    }

    void form2AcceptsEqualEntries_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("both empty, Enter in the second field") << ""
                                                               << "" << false;
        QTest::newRow("both empty, the button") << ""
                                                << "" << true;
        QTest::newRow("latin, Enter") << "Secret 1"
                                      << "Secret 1" << false;
        QTest::newRow("cyrillic, the button") << "Пароль ёЁ"
                                              << "Пароль ёЁ" << true;
    }
    void form2AcceptsEqualEntries() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, byButton);
        Password = "before";
        const bool closed = ClosedByModal(form2, [&] {
            Type(form2, first);
            Key(form2, Qt::Key_Return);
            QCOMPARE(form2->focusWidget(), form2->MaskEdit2);
            Type(form2, second);
            if (byButton)
                QTest::mouseClick(form2->BitBtn2, Qt::LeftButton);
            else
                Key(form2, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(PasswordAccepted);
        QCOMPARE(Password, ToWin1251(first));
        QVERIFY(TakeBoxes().isEmpty());
    }

    void form2WarnsAndStartsAgain_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("letter case only") << "Secret"
                                          << "secret";
        QTest::newRow("cyrillic case only") << "пароль"
                                            << "ПАРОЛЬ";
        QTest::newRow("second empty") << "abc"
                                      << "";
        QTest::newRow("first empty") << ""
                                     << "abc";
        QTest::newRow("trailing blank") << "abc"
                                        << "abc ";
    }
    void form2WarnsAndStartsAgain() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        Password = "before";
        const bool closed = ClosedByModal(form2, [&] {
            Type(form2, first);
            Key(form2, Qt::Key_Return);
            Type(form2, second);
            Key(form2, Qt::Key_Return);

            const auto shown = TakeBoxes();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].sound, Sound::Warning);
            QCOMPARE(shown[0].kind, MsgKind::Warning);
            QCOMPARE(shown[0].buttons, MsgButtons::Ok);
            QCOMPARE(shown[0].text, kMismatch);
            QVERIFY(form2->isVisible());
            QVERIFY(form2->MaskEdit1->text().isEmpty());
            QVERIFY(form2->MaskEdit2->text().isEmpty());
            QCOMPARE(form2->focusWidget(), form2->MaskEdit1);
            QVERIFY(!PasswordAccepted);

            // The user starts again from the first field, and this time it goes through.
            Type(form2, "ok");
            Key(form2, Qt::Key_Return);
            Type(form2, "ok");
            Key(form2, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(PasswordAccepted);
        QCOMPARE(Password, QByteArray("ok"));
    }

    void form2EnterInFirstFieldOnlyMoves() {
        form2->show();
        QCOMPARE(form2->focusWidget(), form2->MaskEdit1);
        Type(form2, "abc");
        Key(form2, Qt::Key_Enter); // the keypad's Enter too
        QCOMPARE(form2->focusWidget(), form2->MaskEdit2);
        QVERIFY(form2->isVisible());
        QVERIFY(form2->MaskEdit2->text().isEmpty());
        QCOMPARE(form2->MaskEdit1->text(), QStringLiteral("abc"));
        QVERIFY(TakeBoxes().isEmpty());
        QVERIFY(!PasswordAccepted);
    }

    // Tab order: "Отмена", "Продолжить >", then the two fields; Enter presses a focused button.
    void form2TabOrderAndEnterOnButtons() {
        const bool closed = ClosedByModal(form2, [&] {
            Type(form2, "abc");
            Key(form2, Qt::Key_Tab);
            QCOMPARE(form2->focusWidget(), form2->MaskEdit2);
            Key(form2, Qt::Key_Tab);
            QCOMPARE(form2->focusWidget(), form2->BitBtn1);
            Key(form2, Qt::Key_Tab);
            QCOMPARE(form2->focusWidget(), form2->BitBtn2);
            Key(form2, Qt::Key_Return); // "Продолжить >" with "abc" and "": the warning
            QCOMPARE(TakeBoxes().size(), 1);
            QVERIFY(form2->isVisible());
            QCOMPARE(form2->focusWidget(), form2->MaskEdit1);
            Key(form2, Qt::Key_Backtab);
            Key(form2, Qt::Key_Backtab);
            QCOMPARE(form2->focusWidget(), form2->BitBtn1);
            Key(form2, Qt::Key_Return); // "Отмена"
        });
        QVERIFY(closed);
        QVERIFY(!PasswordAccepted);
    }

    void escapeDoesNothing() {
        for (QDialog* d : {static_cast<QDialog*>(form2), static_cast<QDialog*>(form3)}) {
            const bool closed = ClosedByModal(d, [&] {
                Type(d, "abc");
                Key(d, Qt::Key_Escape);
                Key(d, Qt::Key_Tab);
                Key(d, Qt::Key_Escape);
            });
            QVERIFY2(!closed, qPrintable(d->metaObject()->className()));
            QVERIFY(TakeBoxes().isEmpty());
        }
    }

    void closeButtonAcceptsNothing() {
        for (QDialog* d : {static_cast<QDialog*>(form2), static_cast<QDialog*>(form3)}) {
            Password = "kept";
            PasswordAccepted = true; // left over from an earlier showing
            const bool closed = ClosedByModal(d, [&] {
                QVERIFY(!PasswordAccepted);
                Type(d, "new");
                if (d == form2) { // two equal entries, one Enter short of accepting
                    Key(d, Qt::Key_Return);
                    Type(d, "new");
                }
                d->close();
            });
            QVERIFY(closed);
            QVERIFY(!PasswordAccepted);
            QCOMPARE(Password, QByteArray("kept"));
            QVERIFY(TakeBoxes().isEmpty());
        }
    }

    void showingAgainStartsEmpty() {
        form2->show();
        Type(form2, "one");
        Key(form2, Qt::Key_Return);
        Type(form2, "two");
        form2->close();
        form2->show();
        QVERIFY(form2->MaskEdit1->text().isEmpty());
        QVERIFY(form2->MaskEdit2->text().isEmpty());
        QCOMPARE(form2->focusWidget(), form2->MaskEdit1);

        form3->show();
        Type(form3, "three");
        form3->close();
        form3->show();
        QVERIFY(form3->MaskEdit1->text().isEmpty());
        QCOMPARE(form3->focusWidget(), form3->MaskEdit1);
    }

    void entriesShowStars() {
        form2->show();
        form3->show();
        for (QLineEdit* e : {form2->MaskEdit1, form2->MaskEdit2, form3->MaskEdit1}) {
            QCOMPARE(e->echoMode(), QLineEdit::Password);
            QCOMPARE(maskCharacter(e), QLatin1Char('*'));
        }
    }

    // Only what Windows-1251 holds gets in, and no more than the record can store.
    void entryLimits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("cyrillic and signs of the code page")
            << QStringLiteral("Жук №5 «€»") << QStringLiteral("Жук №5 «€»");
        QTest::newRow("letters outside the code page are refused")
            << QStringLiteral("aāb日c") << QStringLiteral("abc");
        QTest::newRow("cut at 255")
            << QString(300, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
    }
    void entryLimits() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const bool closed = ClosedByModal(form3, [&] {
            Type(form3, typed);
            QCOMPARE(form3->MaskEdit1->text(), kept);
            Key(form3, Qt::Key_Return);
        });
        QVERIFY(closed);
        QCOMPARE(Password, ToWin1251(kept));
        QCOMPARE(Password.size(), kept.size());
    }

    void pastingOutsideTheCodePageIsRefused() {
        form2->show();
        form2->MaskEdit1->insert(QStringLiteral("ab"));
        form2->MaskEdit1->insert(QStringLiteral("c日"));
        QCOMPARE(form2->MaskEdit1->text(), QStringLiteral("ab"));
    }

    void form3EnterActsAsOk_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("empty, Enter") << "" << false;
        QTest::newRow("empty, Ok") << "" << true;
        QTest::newRow("text, Enter") << "Секрет" << false;
        QTest::newRow("text, Ok") << "Секрет" << true;
    }
    void form3EnterActsAsOk() {
        QFETCH(QString, typed);
        QFETCH(bool, byButton);
        Password = "before";
        const bool closed = ClosedByModal(form3, [&] {
            Type(form3, typed);
            if (byButton)
                QTest::mouseClick(form3->BitBtn2, Qt::LeftButton);
            else
                Key(form3, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(PasswordAccepted);
        QCOMPARE(Password, ToWin1251(typed));
        QVERIFY(TakeBoxes().isEmpty());
    }

    void form3ForgottenKeepsTheText() {
        const bool closed = ClosedByModal(form3, [&] {
            Type(form3, "half");
            QTest::mouseClick(form3->BitBtn1, Qt::LeftButton);
            const auto shown = TakeBoxes();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].sound, Sound::Question);
            QCOMPARE(shown[0].kind, MsgKind::Information);
            QCOMPARE(shown[0].buttons, MsgButtons::Ok);
            QCOMPARE(shown[0].text, kForgotten);
            QVERIFY(form3->isVisible());
            QCOMPARE(form3->MaskEdit1->text(), QStringLiteral("half"));
            QCOMPARE(form3->focusWidget(), form3->MaskEdit1);
            QVERIFY(!PasswordAccepted);
            Type(form3, "way");
            Key(form3, Qt::Key_Return);
        });
        QVERIFY(closed);
        QCOMPARE(Password, QByteArray("halfway"));
    }

    // Tab order: the field, "Забыли...", "Ok"; Enter presses the focused button.
    void form3TabOrder() {
        const bool closed = ClosedByModal(form3, [&] {
            Type(form3, "p");
            Key(form3, Qt::Key_Tab);
            QCOMPARE(form3->focusWidget(), form3->BitBtn1);
            Key(form3, Qt::Key_Return);
            QCOMPARE(TakeBoxes().size(), 1);
            QCOMPARE(form3->focusWidget(), form3->MaskEdit1);
            Key(form3, Qt::Key_Tab);
            Key(form3, Qt::Key_Tab);
            QCOMPARE(form3->focusWidget(), form3->BitBtn2);
            Key(form3, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(PasswordAccepted);
        QCOMPARE(Password, QByteArray("p"));
    }

    // Created once, the windows open centred the first time and where they were left later.
    void placementIsKept() {
        ExtractPasswordDialog fresh;
        fresh.show();
        const QRect screen = fresh.screen()->geometry();
        const QRect outer = fresh.frameGeometry();
        QCOMPARE(outer.left(), screen.width() / 2 - outer.width() / 2);
        QCOMPARE(outer.top(), screen.height() / 2 - outer.height() / 2);
        fresh.move(40, 50);
        fresh.close();
        fresh.show();
        QCOMPARE(fresh.pos(), QPoint(40, 50));
    }
};

QTEST_MAIN(TestPasswordDialogs)
#include "test_password_dialogs.moc"
