/*
 * Drives the password dialog for hiding and the one for extracting through key, mouse, tooltip and
 * drop events, and checks what each accepts, warns about, shows and focuses. The two dialogs are
 * created once and shared by nearly every test, so what a showing leaves behind, such as an
 * accepted password, reaches the next one, and several tests rely on that. Most tests pass a
 * script of input to closedByModal, which plays it against the open dialog and reports whether the
 * dialog closed; the accepted password is read afterwards. Message boxes are recorded rather than
 * answered, and a test collects them with takeBoxes, which also empties the record.
 */
#include "common/MessageBox.h"
#include "common/Win1251.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/HidePasswordDialog.h"
#include "tests/support/Drive.h"
#include "tests/support/ShownBoxes.h"
#include "codec/texts/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

namespace {

// What the edit really paints for each hidden character.
QChar maskCharacter(QLineEdit* edit) {
    // The hint is asked with the edit itself and an option filled from it, so a style sheet set on
    // the edit counts as well as the application's style. The result is a character code, which
    // QChar turns into the character.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    return QChar(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt, edit));
}

// Compared with the whole text of the box, so a change of wording in the dialog has to be made
// here too.
const QString kMismatch = QStringLiteral("Ошибка ввода. Повторите.");
// The line breaks are \n\r, in that order, and the comparison is exact, so they must stay as they
// are.
const QString kForgotten = QStringLiteral("Забыли пароль?!\n\rНу тогда я Вам уже ни чем помочь "
                                          "не могу.\n\rНадо было запоминать.");

} // namespace

// A check that fails inside a script lambda returns from the lambda only, not from the test
// function. The checks after closedByModal, beginning with the one on its result, therefore still
// run.
class TestPasswordDialogs : public QObject {
    Q_OBJECT
    HidePasswordDialog* hideDialog_ = nullptr;
    // Both dialogs have no parent, so this class owns them: initTestCase creates them and
    // cleanupTestCase deletes them. They are null until then.
    ExtractPasswordDialog* extractDialog_ = nullptr;

    // Lets a loop over both dialogs read the password through a plain QDialog pointer. Any pointer
    // other than hideDialog_ is taken for the extract dialog. No value means nothing was accepted,
    // which differs from an accepted empty password.
    std::optional<QByteArray> acceptedBy(QDialog* d) const {
        return d == hideDialog_ ? hideDialog_->acceptedPassword()
                                : extractDialog_->acceptedPassword();
    }

private slots:
    void initTestCase() {
        hideDialog_ = new HidePasswordDialog;
        extractDialog_ = new ExtractPasswordDialog;
    }
    void cleanupTestCase() {
        delete hideDialog_;
        delete extractDialog_;
    }
    // Runs before every data row, not just once per test, so each row begins with the recording of
    // boxes switched on.
    void init() { MessageSeam::enable(); }
    // Runs after every row, also after a failed one. Several tests only call show() and leave the
    // dialog open; hiding it here makes the next showing a new opening, at which the fields are
    // emptied.
    void cleanup() {
        hideDialog_->hide();
        extractDialog_->hide();
        MessageSeam::clear();
    }

    // Two empty entries are equal and count as a valid password as long as sealing is off.
    void hideDialogAcceptsEqualEntries_data() {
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
    void hideDialogAcceptsEqualEntries() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, byButton);
        // type() puts its text in whichever field has the focus, so the same call fills the first
        // field and, after Enter has moved the focus, the second.
        const bool closed = closedByModal(hideDialog_, [&] {
            type(hideDialog_, first);
            pressKey(hideDialog_, Qt::Key_Return);
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->confirmEdit);
            type(hideDialog_, second);
            if (byButton)
                QTest::mouseClick(hideDialog_->continueButton, Qt::LeftButton);
            else
                pressKey(hideDialog_, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(hideDialog_->acceptedPassword());
        // value_or gives the comparison a readable "(none)" if no password was accepted. The
        // password comes out in Windows-1251, one byte a character: "Пароль ёЁ" is 9 bytes, where
        // UTF-8 would need 17.
        QCOMPARE(hideDialog_->acceptedPassword().value_or("(none)"), toWin1251(first));
        QVERIFY(takeBoxes().isEmpty());
    }

    // The entries must match exactly: case counts in both alphabets, blanks are not trimmed, and
    // an empty field on either side is a mismatch when the other is filled.
    void hideDialogWarnsAndStartsAgain_data() {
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
    void hideDialogWarnsAndStartsAgain() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The warning and the second attempt happen in one showing: the dialog must stay open
        // after the mismatch, and closes only when "ok" has been entered twice.
        const bool closed = closedByModal(hideDialog_, [&] {
            type(hideDialog_, first);
            pressKey(hideDialog_, Qt::Key_Return);
            type(hideDialog_, second);
            pressKey(hideDialog_, Qt::Key_Return);

            // Taken while the dialog is still open, so the checks below see the state right after
            // the warning, before anything more is typed.
            const auto shown = takeBoxes();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].sound, Sound::Warning);
            QCOMPARE(shown[0].kind, MsgKind::Warning);
            QCOMPARE(shown[0].buttons, MsgButtons::Ok);
            QCOMPARE(shown[0].text, kMismatch);
            QVERIFY(hideDialog_->isVisible());
            QVERIFY(hideDialog_->passwordEdit->text().isEmpty());
            QVERIFY(hideDialog_->confirmEdit->text().isEmpty());
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->passwordEdit);
            QVERIFY(!hideDialog_->acceptedPassword());

            // The user starts again from the first field, and this time it goes through.
            type(hideDialog_, "ok");
            pressKey(hideDialog_, Qt::Key_Return);
            type(hideDialog_, "ok");
            pressKey(hideDialog_, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(hideDialog_->acceptedPassword());
        // Also proves that the fields were really emptied: had the first entry stayed, the row
        // "Secret" would give "Secretok" here.
        QCOMPARE(hideDialog_->acceptedPassword().value_or("(none)"), QByteArray("ok"));
    }

    // The sealing box: off at every opening, reached by Alt+Н or the mouse, and refused with
    // an empty password at once, the dialog staying open.
    void hideDialogSealingChoice_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("byMnemonic"); // else a click
        QTest::newRow("a password, Alt+Н") << "Secret 1" << true;
        QTest::newRow("a Cyrillic password, a click") << "Пароль" << false;
    }
    void hideDialogSealingChoice() {
        QFETCH(QString, password);
        QFETCH(bool, byMnemonic);
        // Flips the box once per call, by the row's way. The mnemonic goes to the widget that has
        // the focus, as a real key press would, and needs both press and release.
        const auto toggle = [&] {
            if (byMnemonic) {
                // A key event that carries its Cyrillic letter, as a Russian layout sends it.
                QWidget* focus = hideDialog_->focusWidget();
                for (auto action : {QTest::Press, QTest::Release})
                    QTest::sendKeyEvent(action, focus, Qt::Key(0x041D), QStringLiteral("Н"),
                                        Qt::AltModifier);
            } else
                QTest::mouseClick(hideDialog_->sealCheck, Qt::LeftButton);
        };
        bool closed = closedByModal(hideDialog_, [&] {
            QVERIFY(!hideDialog_->sealCheck->isChecked());
            toggle();
            // A mnemonic presses the box as a click would, a moment later; the typing goes on
            // in the field, as the box takes the focus only from Tab.
            QTRY_VERIFY(hideDialog_->sealCheck->isChecked());
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->passwordEdit);
            // Empty entries with sealing on: said at once, nothing accepted.
            pressKey(hideDialog_, Qt::Key_Return);
            // The first Enter only moved to the second field; this one submits the two empty
            // entries, which would be accepted if the box were not ticked.
            pressKey(hideDialog_, Qt::Key_Return);
            const auto shown = takeBoxes();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, MsgKind::Warning);
            QCOMPARE(shown[0].text, Texts::sealingNeedsPassword());
            QVERIFY(hideDialog_->isVisible());
            QVERIFY(!hideDialog_->acceptedPassword());
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->passwordEdit);
            // The box is not touched again, yet sealChosen() must be true at the end, so the
            // refusal has to leave it ticked while it sends the focus back to the first field.
            type(hideDialog_, password);
            pressKey(hideDialog_, Qt::Key_Return);
            type(hideDialog_, password);
            pressKey(hideDialog_, Qt::Key_Return);
        });
        QVERIFY(closed);
        // Compares the optionals themselves, so a missing password fails here without being
        // dereferenced.
        QCOMPARE(hideDialog_->acceptedPassword(), std::optional<QByteArray>(toWin1251(password)));
        QVERIFY(hideDialog_->sealChosen());

        // The next opening starts unchecked, and a hide without it is not sealed.
        closed = closedByModal(hideDialog_, [&] {
            // The previous showing ended with the box ticked, so this fails if the choice is
            // carried over from one opening to the next.
            QVERIFY(!hideDialog_->sealCheck->isChecked());
            type(hideDialog_, "x");
            pressKey(hideDialog_, Qt::Key_Return);
            type(hideDialog_, "x");
            pressKey(hideDialog_, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(!hideDialog_->sealChosen());
        QVERIFY(takeBoxes().isEmpty());
    }

    // Hovering over the sealing box or its note says why a password once used without
    // sealing must never seal: the ordinary record gives it away from the picture alone.
    void hideDialogWarnsOfAPasswordUsedUnsealed() {
        const QString warning =
            QStringLiteral("Пароль, которым хоть раз шифровали без этой отметки, для настоящего "
                           "шифрования не годится: по той картинке его можно узнать.");
        const bool closed = closedByModal(hideDialog_, [&] {
            // A braced list needs one element type, hence the casts to QWidget. Both widgets must
            // give the same text.
            for (QWidget* w : {static_cast<QWidget*>(hideDialog_->sealCheck),
                               static_cast<QWidget*>(hideDialog_->sealNoteLabel)}) {
                const QPoint at(4, 4);
                // Sent directly, so the test need not wait for the hover delay. The event carries
                // the point twice, in the widget's coordinates and in the screen's, and the
                // tooltip is placed by the latter.
                QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
                QApplication::sendEvent(w, &help);
                QTRY_VERIFY(QToolTip::isVisible());
                QCOMPARE(QToolTip::text(), warning);
                QToolTip::hideText();
            }
            // The script has to close the dialog itself, or closedByModal would report it as still
            // open.
            QTest::mouseClick(hideDialog_->cancelButton, Qt::LeftButton);
        });
        QVERIFY(closed);
    }

    // Shown without a modal loop, as nothing here is meant to close the dialog. Enter in the first
    // field must neither compare the entries nor warn, though "abc" and an empty repeat differ.
    void hideDialogEnterInFirstFieldOnlyMoves() {
        hideDialog_->show();
        QCOMPARE(hideDialog_->focusWidget(), hideDialog_->passwordEdit);
        type(hideDialog_, "abc");
        pressKey(hideDialog_, Qt::Key_Enter); // the keypad's Enter too
        QCOMPARE(hideDialog_->focusWidget(), hideDialog_->confirmEdit);
        QVERIFY(hideDialog_->isVisible());
        QVERIFY(hideDialog_->confirmEdit->text().isEmpty());
        QCOMPARE(hideDialog_->passwordEdit->text(), QStringLiteral("abc"));
        QVERIFY(takeBoxes().isEmpty());
        QVERIFY(!hideDialog_->acceptedPassword());
    }

    // Tab order: the two fields, the sealing box, "Продолжить >", then "Отмена"; Space ticks
    // the box, Enter presses a focused button.
    void hideDialogTabOrderAndEnterOnButtons() {
        const bool closed = closedByModal(hideDialog_, [&] {
            type(hideDialog_, "abc");
            pressKey(hideDialog_, Qt::Key_Tab);
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->confirmEdit);
            pressKey(hideDialog_, Qt::Key_Tab);
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->sealCheck);
            pressKey(hideDialog_, Qt::Key_Space);
            QVERIFY(hideDialog_->sealCheck->isChecked());
            // Unticked again, so that the warning further down can come only from the unequal
            // entries.
            pressKey(hideDialog_, Qt::Key_Space);
            QVERIFY(!hideDialog_->sealCheck->isChecked());
            pressKey(hideDialog_, Qt::Key_Tab);
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->continueButton);
            pressKey(hideDialog_, Qt::Key_Tab);
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->cancelButton);
            pressKey(hideDialog_, Qt::Key_Backtab);
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->continueButton);
            pressKey(hideDialog_, Qt::Key_Return); // "Продолжить >" with "abc" and "": the warning
            // Taking the box here also empties the record. The warning puts the focus in the first
            // field, and the step back with Shift+Tab starts from there.
            QCOMPARE(takeBoxes().size(), 1);
            QVERIFY(hideDialog_->isVisible());
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->passwordEdit);
            pressKey(hideDialog_, Qt::Key_Backtab); // round from the first to the last
            QCOMPARE(hideDialog_->focusWidget(), hideDialog_->cancelButton);
            pressKey(hideDialog_, Qt::Key_Return); // "Отмена"
        });
        QVERIFY(closed);
        QVERIFY(!hideDialog_->acceptedPassword());
    }

    // Here closedByModal must return false: the script ends with the dialog still open. Escape is
    // tried twice, in the first field and, after Tab, on the next control, which is the repeat
    // field in one dialog and "Ok" in the other.
    void escapeDoesNothing() {
        for (QDialog* d :
             {static_cast<QDialog*>(hideDialog_), static_cast<QDialog*>(extractDialog_)}) {
            const bool closed = closedByModal(d, [&] {
                type(d, "abc");
                pressKey(d, Qt::Key_Escape);
                pressKey(d, Qt::Key_Tab);
                pressKey(d, Qt::Key_Escape);
            });
            QVERIFY2(!closed, qPrintable(d->metaObject()->className()));
            QVERIFY(takeBoxes().isEmpty());
        }
    }

    void closeButtonAcceptsNothing() {
        for (QDialog* d :
             {static_cast<QDialog*>(hideDialog_), static_cast<QDialog*>(extractDialog_)}) {
            // An earlier showing accepted "kept".
            QVERIFY(closedByModal(d, [&] {
                // The hide dialog needs the password twice and two Enters, the extract dialog
                // once. Without this first acceptance, the checks below would pass even if an old
                // password were never dropped.
                type(d, "kept");
                pressKey(d, Qt::Key_Return);
                if (d == hideDialog_) {
                    type(d, "kept");
                    pressKey(d, Qt::Key_Return);
                }
            }));
            QCOMPARE(acceptedBy(d).value_or("(none)"), QByteArray("kept"));
            const bool closed = closedByModal(d, [&] {
                // Opening the dialog must already discard "kept", before any input; otherwise a
                // caller could read the earlier password after a cancelled showing.
                QVERIFY(!acceptedBy(d));
                type(d, "new");
                if (d == hideDialog_) { // two equal entries, one Enter short of accepting
                    pressKey(d, Qt::Key_Return);
                    type(d, "new");
                }
                d->close();
            });
            QVERIFY(closed);
            QVERIFY(!acceptedBy(d));
            QVERIFY(takeBoxes().isEmpty());
        }
    }

    // Enter moves on in the hide dialog, so "one" and "two" land in different fields and both have
    // something to lose. Closing and showing the same object must empty them and return the focus
    // to the first.
    void showingAgainStartsEmpty() {
        hideDialog_->show();
        type(hideDialog_, "one");
        pressKey(hideDialog_, Qt::Key_Return);
        type(hideDialog_, "two");
        hideDialog_->close();
        hideDialog_->show();
        QVERIFY(hideDialog_->passwordEdit->text().isEmpty());
        QVERIFY(hideDialog_->confirmEdit->text().isEmpty());
        QCOMPARE(hideDialog_->focusWidget(), hideDialog_->passwordEdit);

        extractDialog_->show();
        type(extractDialog_, "three");
        extractDialog_->close();
        extractDialog_->show();
        QVERIFY(extractDialog_->passwordEdit->text().isEmpty());
        QCOMPARE(extractDialog_->focusWidget(), extractDialog_->passwordEdit);
    }

    // Password mode alone does not settle which character is painted, since that comes from the
    // style; so the mask is checked separately.
    void entriesShowStars() {
        hideDialog_->show();
        extractDialog_->show();
        for (QLineEdit* e :
             {hideDialog_->passwordEdit, hideDialog_->confirmEdit, extractDialog_->passwordEdit}) {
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
        // Refusal works character by character when typing: of the five typed, ā and 日 are dropped
        // and the other three stay.
        QTest::newRow("letters outside the code page are refused")
            << QStringLiteral("aāb日c") << QStringLiteral("abc");
        // Typing beyond the limit is ignored without a message: of 300 characters the first 255
        // remain.
        QTest::newRow("cut at 255")
            << QString(300, QLatin1Char('x')) << QString(255, QLatin1Char('x'));
    }
    void entryLimits() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const bool closed = closedByModal(extractDialog_, [&] {
            type(extractDialog_, typed);
            QCOMPARE(extractDialog_->passwordEdit->text(), kept);
            pressKey(extractDialog_, Qt::Key_Return);
        });
        QVERIFY(closed);
        QCOMPARE(extractDialog_->acceptedPassword().value_or("(none)"), toWin1251(kept));
        // One byte for each character, so the limit of 255 characters is also one of 255 bytes.
        // Reading the size through -> is sound here because the comparison above fails and returns
        // if there is no password.
        QCOMPARE(extractDialog_->acceptedPassword()->size(), kept.size());
    }

    // Inserted text is judged as a whole, unlike typed keys: because of 日 the c is refused with
    // it, and the field keeps "ab".
    void pastingOutsideTheCodePageIsRefused() {
        hideDialog_->show();
        hideDialog_->passwordEdit->insert(QStringLiteral("ab"));
        hideDialog_->passwordEdit->insert(QStringLiteral("c日"));
        QCOMPARE(hideDialog_->passwordEdit->text(), QStringLiteral("ab"));
    }

    // An empty entry is accepted here as well; the test then requires a password that is present
    // but empty, not a missing one.
    void extractDialogEnterActsAsOk_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("empty, Enter") << "" << false;
        QTest::newRow("empty, Ok") << "" << true;
        QTest::newRow("text, Enter") << "Секрет" << false;
        QTest::newRow("text, Ok") << "Секрет" << true;
    }
    void extractDialogEnterActsAsOk() {
        QFETCH(QString, typed);
        QFETCH(bool, byButton);
        const bool closed = closedByModal(extractDialog_, [&] {
            type(extractDialog_, typed);
            if (byButton)
                QTest::mouseClick(extractDialog_->okButton, Qt::LeftButton);
            else
                pressKey(extractDialog_, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(extractDialog_->acceptedPassword());
        QCOMPARE(extractDialog_->acceptedPassword().value_or("(none)"), toWin1251(typed));
        QVERIFY(takeBoxes().isEmpty());
    }

    void extractDialogForgottenKeepsTheText() {
        const bool closed = closedByModal(extractDialog_, [&] {
            type(extractDialog_, "half");
            QTest::mouseClick(extractDialog_->forgotButton, Qt::LeftButton);
            const auto shown = takeBoxes();
            QCOMPARE(shown.size(), 1);
            // The sound and the kind differ for this box, Question with Information, whereas the
            // mismatch warning uses Warning for both.
            QCOMPARE(shown[0].sound, Sound::Question);
            QCOMPARE(shown[0].kind, MsgKind::Information);
            QCOMPARE(shown[0].buttons, MsgButtons::Ok);
            QCOMPARE(shown[0].text, kForgotten);
            QVERIFY(extractDialog_->isVisible());
            QCOMPARE(extractDialog_->passwordEdit->text(), QStringLiteral("half"));
            QCOMPARE(extractDialog_->focusWidget(), extractDialog_->passwordEdit);
            QVERIFY(!extractDialog_->acceptedPassword());
            // Typed straight after the box: the result "halfway" shows that the focus came back
            // with the caret at the end and nothing selected, as a selected "half" would have been
            // replaced.
            type(extractDialog_, "way");
            pressKey(extractDialog_, Qt::Key_Return);
        });
        QVERIFY(closed);
        QCOMPARE(extractDialog_->acceptedPassword().value_or("(none)"), QByteArray("halfway"));
    }

    // Tab order: the field, "Ok", "Забыли..."; Enter presses the focused button.
    void extractDialogTabOrder() {
        const bool closed = closedByModal(extractDialog_, [&] {
            type(extractDialog_, "p");
            pressKey(extractDialog_, Qt::Key_Tab);
            QCOMPARE(extractDialog_->focusWidget(), extractDialog_->okButton);
            pressKey(extractDialog_, Qt::Key_Tab);
            QCOMPARE(extractDialog_->focusWidget(), extractDialog_->forgotButton);
            pressKey(extractDialog_, Qt::Key_Return);
            QCOMPARE(takeBoxes().size(), 1);
            // The box returns the focus to the field rather than to the button that raised it, so
            // a single Tab is enough to reach "Ok" again.
            QCOMPARE(extractDialog_->focusWidget(), extractDialog_->passwordEdit);
            pressKey(extractDialog_, Qt::Key_Tab);
            QCOMPARE(extractDialog_->focusWidget(), extractDialog_->okButton);
            pressKey(extractDialog_, Qt::Key_Return);
        });
        QVERIFY(closed);
        QVERIFY(extractDialog_->acceptedPassword());
        QCOMPARE(extractDialog_->acceptedPassword().value_or("(none)"), QByteArray("p"));
    }

    // A file or a text dragged from elsewhere is no password: dropped on a password field, as
    // the platform delivers a drop to the dialog's window, it is refused and types nothing.
    void passwordFieldsTakeNoDrops_data() {
        // 0 stands for the hide dialog and 1 for the extract dialog. The second column is the
        // field's object name, by which the test looks it up.
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("field");
        QTest::newRow("hide dialog, password") << 0 << QStringLiteral("passwordEdit");
        QTest::newRow("hide dialog, repeat") << 0 << QStringLiteral("confirmEdit");
        QTest::newRow("extract dialog, password") << 1 << QStringLiteral("passwordEdit");
    }
    void passwordFieldsTakeNoDrops() {
        QFETCH(int, dialog);
        QFETCH(QString, field);
        QDialog* d = dialog == 0 ? static_cast<QDialog*>(hideDialog_) : extractDialog_;
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // Found by object name, so the names set on the widgets must stay equal to those in the
        // rows; otherwise this is null and the check below fails.
        auto* edit = d->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        // The dialogs are shared, so any text is cleared first; what the last check finds can then
        // only have come from the drop.
        edit->clear();
        QMimeData data;
        // The same data offers plain text and a file address, so one drop covers both: a line edit
        // would normally take the text.
        data.setText(QStringLiteral("/tmp/a file.txt"));
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a file.txt"))});
        // The native window exists only once the dialog has been shown, so this must come after
        // show().
        QWindow* window = d->windowHandle();
        // The events go to the window and not to the field, so the centre of the field is
        // converted by way of screen coordinates into the window's. Qt then finds the widget under
        // that point.
        const QPoint at = window->mapFromGlobal(edit->mapToGlobal(edit->rect().center()));
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Enter, move and drop follow in the order of a real drag, because Qt picks the target
        // widget during the earlier events and delivers the drop accordingly. The data lives on
        // the stack and must outlast all three.
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        QVERIFY(!move.isAccepted());
        QVERIFY(!drop.isAccepted());
        QVERIFY(edit->text().isEmpty());
    }

    // Created once, the windows open centred the first time and where they were left later.
    void placementIsKept() {
        // A new dialog, because the shared one may have been shown already and would no longer be
        // at its first placement.
        ExtractPasswordDialog fresh;
        fresh.show();
        const QRect screen = fresh.screen()->geometry();
        const QRect outer = fresh.frameGeometry();
        // Each half is rounded down on its own, and the test must do the same: for a screen 1920
        // wide and a frame 301 wide, 960 - 150 gives 810, while (1920 - 301) / 2 would give 809.
        // The size used includes the window frame.
        QCOMPARE(outer.left(), screen.width() / 2 - outer.width() / 2);
        QCOMPARE(outer.top(), screen.height() / 2 - outer.height() / 2);
        fresh.move(40, 50);
        fresh.close();
        fresh.show();
        // Both move() and pos() refer to the corner of the frame, so the numbers can be compared
        // directly. Centring again on the second showing would fail here.
        QCOMPARE(fresh.pos(), QPoint(40, 50));
    }
};

// Creates the QApplication before the test object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestPasswordDialogs)
#include "test_password_dialogs.moc"
