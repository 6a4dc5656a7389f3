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
    HidePasswordDialog* hideDialog = nullptr;
    ExtractPasswordDialog* extractDialog = nullptr;

private slots:
    void initTestCase() {
        hideDialog = new HidePasswordDialog;
        extractDialog = new ExtractPasswordDialog;
    }
    void cleanupTestCase() {
        delete hideDialog;
        delete extractDialog;
    }
    void init() {
        ResetSharedState();
        MessageSeam::enable();
    }
    void cleanup() {
        hideDialog->hide();
        extractDialog->hide();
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
        currentPassword = "before";
        const bool closed = ClosedByModal(hideDialog, [&] {
            Type(hideDialog, first);
            Key(hideDialog, Qt::Key_Return);
            QCOMPARE(hideDialog->focusWidget(), hideDialog->confirmEdit);
            Type(hideDialog, second);
            if (byButton)
                QTest::mouseClick(hideDialog->continueButton, Qt::LeftButton);
            else
                Key(hideDialog, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(passwordAccepted);
        QCOMPARE(currentPassword, ToWin1251(first));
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
        currentPassword = "before";
        const bool closed = ClosedByModal(hideDialog, [&] {
            Type(hideDialog, first);
            Key(hideDialog, Qt::Key_Return);
            Type(hideDialog, second);
            Key(hideDialog, Qt::Key_Return);

            const auto shown = TakeBoxes();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].sound, Sound::Warning);
            QCOMPARE(shown[0].kind, MsgKind::Warning);
            QCOMPARE(shown[0].buttons, MsgButtons::Ok);
            QCOMPARE(shown[0].text, kMismatch);
            QVERIFY(hideDialog->isVisible());
            QVERIFY(hideDialog->passwordEdit->text().isEmpty());
            QVERIFY(hideDialog->confirmEdit->text().isEmpty());
            QCOMPARE(hideDialog->focusWidget(), hideDialog->passwordEdit);
            QVERIFY(!passwordAccepted);

            // The user starts again from the first field, and this time it goes through.
            Type(hideDialog, "ok");
            Key(hideDialog, Qt::Key_Return);
            Type(hideDialog, "ok");
            Key(hideDialog, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(passwordAccepted);
        QCOMPARE(currentPassword, QByteArray("ok"));
    }

    void form2EnterInFirstFieldOnlyMoves() {
        hideDialog->show();
        QCOMPARE(hideDialog->focusWidget(), hideDialog->passwordEdit);
        Type(hideDialog, "abc");
        Key(hideDialog, Qt::Key_Enter); // the keypad's Enter too
        QCOMPARE(hideDialog->focusWidget(), hideDialog->confirmEdit);
        QVERIFY(hideDialog->isVisible());
        QVERIFY(hideDialog->confirmEdit->text().isEmpty());
        QCOMPARE(hideDialog->passwordEdit->text(), QStringLiteral("abc"));
        QVERIFY(TakeBoxes().isEmpty());
        QVERIFY(!passwordAccepted);
    }

    // Tab order: "Отмена", "Продолжить >", then the two fields; Enter presses a focused button.
    void form2TabOrderAndEnterOnButtons() {
        const bool closed = ClosedByModal(hideDialog, [&] {
            Type(hideDialog, "abc");
            Key(hideDialog, Qt::Key_Tab);
            QCOMPARE(hideDialog->focusWidget(), hideDialog->confirmEdit);
            Key(hideDialog, Qt::Key_Tab);
            QCOMPARE(hideDialog->focusWidget(), hideDialog->cancelButton);
            Key(hideDialog, Qt::Key_Tab);
            QCOMPARE(hideDialog->focusWidget(), hideDialog->continueButton);
            Key(hideDialog, Qt::Key_Return); // "Продолжить >" with "abc" and "": the warning
            QCOMPARE(TakeBoxes().size(), 1);
            QVERIFY(hideDialog->isVisible());
            QCOMPARE(hideDialog->focusWidget(), hideDialog->passwordEdit);
            Key(hideDialog, Qt::Key_Backtab);
            Key(hideDialog, Qt::Key_Backtab);
            QCOMPARE(hideDialog->focusWidget(), hideDialog->cancelButton);
            Key(hideDialog, Qt::Key_Return); // "Отмена"
        });
        QVERIFY(closed);
        QVERIFY(!passwordAccepted);
    }

    void escapeDoesNothing() {
        for (QDialog* d :
             {static_cast<QDialog*>(hideDialog), static_cast<QDialog*>(extractDialog)}) {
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
        for (QDialog* d :
             {static_cast<QDialog*>(hideDialog), static_cast<QDialog*>(extractDialog)}) {
            currentPassword = "kept";
            passwordAccepted = true; // left over from an earlier showing
            const bool closed = ClosedByModal(d, [&] {
                QVERIFY(!passwordAccepted);
                Type(d, "new");
                if (d == hideDialog) { // two equal entries, one Enter short of accepting
                    Key(d, Qt::Key_Return);
                    Type(d, "new");
                }
                d->close();
            });
            QVERIFY(closed);
            QVERIFY(!passwordAccepted);
            QCOMPARE(currentPassword, QByteArray("kept"));
            QVERIFY(TakeBoxes().isEmpty());
        }
    }

    void showingAgainStartsEmpty() {
        hideDialog->show();
        Type(hideDialog, "one");
        Key(hideDialog, Qt::Key_Return);
        Type(hideDialog, "two");
        hideDialog->close();
        hideDialog->show();
        QVERIFY(hideDialog->passwordEdit->text().isEmpty());
        QVERIFY(hideDialog->confirmEdit->text().isEmpty());
        QCOMPARE(hideDialog->focusWidget(), hideDialog->passwordEdit);

        extractDialog->show();
        Type(extractDialog, "three");
        extractDialog->close();
        extractDialog->show();
        QVERIFY(extractDialog->passwordEdit->text().isEmpty());
        QCOMPARE(extractDialog->focusWidget(), extractDialog->passwordEdit);
    }

    void entriesShowStars() {
        hideDialog->show();
        extractDialog->show();
        for (QLineEdit* e :
             {hideDialog->passwordEdit, hideDialog->confirmEdit, extractDialog->passwordEdit}) {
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
        const bool closed = ClosedByModal(extractDialog, [&] {
            Type(extractDialog, typed);
            QCOMPARE(extractDialog->passwordEdit->text(), kept);
            Key(extractDialog, Qt::Key_Return);
        });
        QVERIFY(closed);
        QCOMPARE(currentPassword, ToWin1251(kept));
        QCOMPARE(currentPassword.size(), kept.size());
    }

    void pastingOutsideTheCodePageIsRefused() {
        hideDialog->show();
        hideDialog->passwordEdit->insert(QStringLiteral("ab"));
        hideDialog->passwordEdit->insert(QStringLiteral("c日"));
        QCOMPARE(hideDialog->passwordEdit->text(), QStringLiteral("ab"));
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
        currentPassword = "before";
        const bool closed = ClosedByModal(extractDialog, [&] {
            Type(extractDialog, typed);
            if (byButton)
                QTest::mouseClick(extractDialog->okButton, Qt::LeftButton);
            else
                Key(extractDialog, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(passwordAccepted);
        QCOMPARE(currentPassword, ToWin1251(typed));
        QVERIFY(TakeBoxes().isEmpty());
    }

    void form3ForgottenKeepsTheText() {
        const bool closed = ClosedByModal(extractDialog, [&] {
            Type(extractDialog, "half");
            QTest::mouseClick(extractDialog->forgotButton, Qt::LeftButton);
            const auto shown = TakeBoxes();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].sound, Sound::Question);
            QCOMPARE(shown[0].kind, MsgKind::Information);
            QCOMPARE(shown[0].buttons, MsgButtons::Ok);
            QCOMPARE(shown[0].text, kForgotten);
            QVERIFY(extractDialog->isVisible());
            QCOMPARE(extractDialog->passwordEdit->text(), QStringLiteral("half"));
            QCOMPARE(extractDialog->focusWidget(), extractDialog->passwordEdit);
            QVERIFY(!passwordAccepted);
            Type(extractDialog, "way");
            Key(extractDialog, Qt::Key_Return);
        });
        QVERIFY(closed);
        QCOMPARE(currentPassword, QByteArray("halfway"));
    }

    // Tab order: the field, "Забыли...", "Ok"; Enter presses the focused button.
    void form3TabOrder() {
        const bool closed = ClosedByModal(extractDialog, [&] {
            Type(extractDialog, "p");
            Key(extractDialog, Qt::Key_Tab);
            QCOMPARE(extractDialog->focusWidget(), extractDialog->forgotButton);
            Key(extractDialog, Qt::Key_Return);
            QCOMPARE(TakeBoxes().size(), 1);
            QCOMPARE(extractDialog->focusWidget(), extractDialog->passwordEdit);
            Key(extractDialog, Qt::Key_Tab);
            Key(extractDialog, Qt::Key_Tab);
            QCOMPARE(extractDialog->focusWidget(), extractDialog->okButton);
            Key(extractDialog, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(passwordAccepted);
        QCOMPARE(currentPassword, QByteArray("p"));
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
